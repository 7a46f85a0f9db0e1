#include <gtest/gtest.h>

#include <string>

#include "hardware/TwoCodecBoard.h"
#include "support/CommandRun.h"
#include "support/TemporaryFolder.h"

// `quorvane detect` on a board with two codecs of one codec ID and an HDMI codec: each codec is
// described once, named the same way in every line, with where it sits and which pins it carries.
namespace qv::test {
namespace {

std::size_t count(const std::string& text, const std::string& word) {
    std::size_t found = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++found;
    }
    return found;
}

struct DetectTwoCodecs : ::testing::Test {
    TemporaryFolder sysfs;
    TemporaryFolder proc;

    void SetUp() override { writeTwoCodecBoard(sysfs.path(), proc.path()); }

    CommandRun detect(bool json) {
        std::vector<std::string> arguments{"detect", "--sysfs", sysfs.path().string(), "--proc",
                                           proc.path().string()};
        if (json) {
            arguments.push_back("--json");
        }
        return runQuorvane(arguments);
    }
};

// Each text appears as often as said, in the text report and in the JSON one.
TEST_F(DetectTwoCodecs, DescribesEachCodecOnceWithOneNameAndItsPins) {
    const std::string sound = (sysfs / "class/sound").string();
    const std::string asound = (proc / "asound").string();
    const struct {
        bool json;
        std::string text;
        std::size_t times;
    } cases[] = {
        // Both ALC1220 codecs, by the table's name, each with its place and its jacks.
        {false,
         "- Realtek ALC1220 (10ec:1220) Rev.(00100200)\n- Controller 8086:a170 "
         "(sub-ven:1043:8445)\n- Driver: snd_hda_intel\n- Address 0 (card 0)\n"
         "- Wired pins: 0x14 (Line Out at Ext Rear), 0x18 (Mic at Ext Rear)\n\n",
         1},
        {false,
         "- Realtek ALC1220 (10ec:1220) Rev.(00100200)\n- Controller 8086:a170 "
         "(sub-ven:1043:8445)\n- Driver: snd_hda_intel\n- Address 1 (card 0)\n"
         "- Wired pins: 0x14 (HP Out at Ext Front), 0x18 (Mic at Ext Front)\n\n",
         1},
        {false, "Realtek ALC1220", 4},
        {false, "- card 0, address 1: Realtek ALC1220 (codec ID 0x10ec1220)\n", 1},
        {false, "(Unknown)", 0},
        // The HDMI codec, which the table knows only by its vendor, as its codec file names it.
        {false, "- Nvidia GPU 83 HDMI/DP (10de:0083) Rev.(00100200)\n", 1},
        {false, "- card 1, address 0: Nvidia GPU 83 HDMI/DP (codec ID 0x10de0083)\n", 1},
        {false, "Wired pins", 2},
        // What was read, counted codec by codec.
        {false,
         "Read from " + sound + " (the kernel's HDA driver): 3 codecs; " + asound +
             ": 3 codecs (3 also in sysfs, described from sysfs)\n",
         1},
        {false, "\nProposed codec ID: 10ec1220\nCodec address: 0 (card 0)\n", 1},
        {true, "\"name\": \"Realtek ALC1220\"", 4},
        {true, "\"source\": \"sysfs\", \"card\": 0, \"address\": 1}", 1},
        {true, "\"name\": \"Nvidia GPU 83 HDMI/DP\"", 2},
        {true, "(Unknown)", 0},
    };
    const CommandRun text = detect(false);
    const CommandRun json = detect(true);
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(json.exitCode, 0);
    for (const auto& c : cases) {
        const std::string& output = c.json ? json.output : text.output;
        EXPECT_EQ(count(output, c.text), c.times) << c.text << "\n" << output;
    }
}

// With no codec, the report says what helps on Linux, in the text and in the JSON alike: the
// kernel's driver, its codec files, or a codec dump; never a macOS driver.
TEST(DetectNoCodec, SaysWhatHelpsOnLinux) {
    TemporaryFolder sysfs;
    TemporaryFolder proc;
    TemporaryFolder emptyProc;
    std::filesystem::create_directories(emptyProc / "asound");
    const std::string asound = (proc / "asound").string();
    const struct {
        const std::filesystem::path* procRoot;
        std::string said;
    } cases[] = {
        {&proc.path(), asound + " does not exist: no sound driver of the kernel is loaded."},
        {&emptyProc.path(), (emptyProc / "asound").string() +
                                " holds no codec file (card*/codec#*): the kernel drives no HD "
                                "Audio codec."},
    };
    for (const auto& c : cases) {
        for (bool json : {false, true}) {
            std::vector<std::string> arguments{"detect", "--sysfs", sysfs.path().string(), "--proc",
                                               c.procRoot->string()};
            if (json) {
                arguments.push_back("--json");
            }
            const CommandRun run = runQuorvane(arguments);
            EXPECT_EQ(run.exitCode, 0);
            for (const std::string& expected :
                 {std::string("No audio codecs found!"),
                  std::string("check that the snd_hda_intel driver is loaded"), c.said,
                  std::string("Or open a codec dump taken where the codec is: quorvane codec fit "
                              "DUMP says which layout fits it, quorvane patch --codec-dump DUMP "
                              "--layout N builds one for it.")}) {
                EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n"
                                                                        << run.output;
            }
            EXPECT_EQ(run.output.find("AppleHDA"), std::string::npos) << run.output;
        }
    }
}

}  // namespace
}  // namespace qv::test
