/*
 * Tests that codec dumps are read from a proc-style tree of asound card folders built in temporary
 * folders. readProcCodecs returns one entry per codec file, ordered by card and then address, and
 * each entry holds either a parsed codec or an error text. The detect command is run as a process
 * against such trees, with an empty or a fake sysfs beside them, and its text and JSON reports are
 * compared. functionGroups is checked on dump texts with and without audio and modem function
 * groups.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "codec/CodecTexts.h"
#include "codec/ProcAsound.h"
#include "hardware/HardwareFixtures.h"
#include "support/CommandRun.h"
#include "support/TemporaryFolder.h"

namespace qv::test {
namespace {

// A proc tree of two cards: card0 with the analog codec at 0 and an HDMI codec at 3, card10
// with a codec file that is not a dump, and files that are not codecs.
void writeProcTree(const std::filesystem::path& proc) {
    // card10 has a two-digit card number; its codec#0 has an address line that does not parse, and
    // codec#a has a suffix that is not a number, so it yields no entry although its text is a
    // valid dump.
    const auto card0 = proc / "asound/card0";
    const auto card10 = proc / "asound/card10";
    std::filesystem::create_directories(card0);
    std::filesystem::create_directories(card10);
    // Each std::ofstream is a temporary that is flushed and closed at the end of its statement, so
    // every file is complete before the tree is read.
    std::ofstream(card0 / "codec#0") << handmadeCodecText();
    std::ofstream(card0 / "codec#3") << hdmiCodecText(3);
    // The id and cards files sit where codec files could be, and neither may yield an entry.
    std::ofstream(card0 / "id") << "PCH\n";
    std::ofstream(card10 / "codec#0") << "Codec: Broken\nAddress: x\n";
    std::ofstream(card10 / "codec#a") << handmadeCodecText();
    std::ofstream(proc / "asound/cards") << " 0 [PCH ]: HDA-Intel\n";
}

TEST(ProcCodecs, ReadsEveryCodecFileByCardAndAddress) {
    TemporaryFolder proc;
    writeProcTree(proc.path());
    // Three entries are expected: card 0 addresses 0 and 3, then card 10's broken codec#0 as an
    // error entry; codec#a, id and cards add none.
    const std::vector<codec::ProcCodec> codecs = codec::readProcCodecs(proc.path());
    ASSERT_EQ(codecs.size(), 3u);
    EXPECT_EQ(codecs[0].card, 0u);
    ASSERT_TRUE(codecs[0].codec);
    // codec converts to false when it holds an error instead of a codec, and error() then gives
    // the text, as the pipe test below relies on.
    EXPECT_EQ(codecs[0].codec->vendorId, 0x10ec0887u);
    EXPECT_EQ(codecs[1].codec->address, 3u);
    EXPECT_EQ(codecs[2].card, 10u);
    EXPECT_FALSE(codecs[2].codec);
    // A proc path that does not exist gives an empty list, not an error entry.
    EXPECT_TRUE(codec::readProcCodecs(proc / "missing").empty());
}

// A pipe in place of a codec file is refused at once, never waited on for a writer.
TEST(ProcCodecs, APipeInPlaceOfACodecFileIsNotWaitedFor) {
    TemporaryFolder proc;
    std::filesystem::create_directories(proc / "asound/card0");
    // Opening a named pipe for reading blocks until a writer opens it, so the reader must check
    // the file type before it opens the file; without that check this test hangs.
    ASSERT_EQ(::mkfifo((proc / "asound/card0/codec#0").c_str(), 0600), 0);
    const std::vector<codec::ProcCodec> codecs = codec::readProcCodecs(proc.path());
    ASSERT_EQ(codecs.size(), 1u);
    ASSERT_FALSE(codecs[0].codec);
    EXPECT_NE(codecs[0].codec.error().find("not a regular file"), std::string::npos)
        << codecs[0].codec.error();
}

// A modem codec as the kernel prints it: its modem function group and nothing more.
std::string modemCodecText(unsigned address) {
    // The text has no audio function group line, so functionGroups reports a modem group at node 1
    // and no audio.
    return "Codec: LSI ID 1040\nAddress: " + std::to_string(address) +
           "\nVendor Id: 0x11c11040\nSubsystem Id: 0x103c1378\nRevision Id: 0x100200\n"
           "Modem Function Group: 0x1\n";
}

// The report describes the codecs of the codec files, proposes among them, and lists each file.
TEST(ProcCodecs, DetectDescribesThemAndListsEachFile) {
    // sysfs stays an empty folder, so the driver path finds 0 codecs and every codec in the report
    // comes from proc.
    TemporaryFolder proc;
    TemporaryFolder sysfs;
    writeProcTree(proc.path());
    const CommandRun run =
        runQuorvane({"detect", "--sysfs", sysfs.path().string(), "--proc", proc.path().string()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output,
              "Hardware info:\n- Realtek ALC887 (10ec:0887) Rev.(00100302)\n"
              "- Controller 0000:0000 (sub-ven:0000:0000)\n- Driver: unknown\n\n"
              "- Intel Cougar Point (8086:2805) Rev.(00100000)\n"
              "- Controller 0000:0000 (sub-ven:0000:0000)\n- Driver: unknown\n\n"
              "Proposed codec ID: 10ec0887\nCodec address: 0 (card 0)\n"
              "Patch for it with quorvane patch --desktop \"Realtek ALC887\"; quorvane codec fit "
              "/proc/asound/card0/codec#0 says which of the entry's layouts fits this board.\n"
              "Audio controller device path: none\nRead from " +
                  (sysfs / "class/sound").string() + " (the kernel's HDA driver): 0 codecs; " +
                  (proc / "asound").string() +
                  ": 2 codecs\n\n"
                  "Codecs in " +
                  (proc / "asound").string() +
                  ":\n"
                  "- card 0, address 0: Realtek ALC887 (codec ID 0x10ec0887)\n"
                  "- card 0, address 3: Intel Cougar Point (codec ID 0x80862805)\n"
                  "- card 10, codec#0: " +
                  (proc / "asound/card10/codec#0").string() +
                  ", line 2: the codec address \"x\" is not a number from 0 to 15\n");

    // The JSON report is checked for substrings only, so the key order inside each object matters
    // but the surrounding layout does not.
    const CommandRun json = runQuorvane(
        {"detect", "--json", "--sysfs", sysfs.path().string(), "--proc", proc.path().string()});
    EXPECT_EQ(json.exitCode, 0);
    // Expected pieces: the proc codec object, the proposed ID in lower case, the entry for
    // codec#3, and the start of card 10's error entry; the error text itself is not compared.
    for (const std::string& expected :
         {std::string("{\"codecId\": \"0x10EC0887\", \"name\": \"Realtek ALC887\", "
                      "\"revision\": \"0x00100302\", \"controller\": \"0x00000000\", "
                      "\"subsystem\": \"0x00000000\", \"driver\": \"unknown\", \"modem\": "
                      "false, \"source\": \"proc\", \"card\": 0, \"address\": 0}"),
          std::string("\"proposedCodecId\": \"10ec0887\""),
          "{\"card\": 0, \"file\": \"" + (proc / "asound/card0/codec#3").string() +
              "\", \"address\": 3, \"codecId\": \"0x80862805\", \"name\": \"Intel Cougar "
              "Point\", \"modem\": false}",
          "{\"card\": 10, \"file\": \"" + (proc / "asound/card10/codec#0").string() +
              "\", \"error\": "}) {
        EXPECT_NE(json.output.find(expected), std::string::npos) << expected << "\n" << json.output;
    }
}

// A codec of both the kernel's lists is described from sysfs; a modem codec file, which sorts
// first, is not proposed.
TEST(ProcCodecs, DetectProposesTheAnalogCodecBesideAModemAndPrefersSysfs) {
    // Proc holds the analog codec at address 0 and a modem at address 1; sysfs describes the same
    // analog codec at address 0.
    TemporaryFolder proc;
    TemporaryFolder sysfs;
    std::filesystem::create_directories(proc / "asound/card0");
    std::ofstream(proc / "asound/card0/codec#0") << handmadeCodecText();
    std::ofstream(proc / "asound/card0/codec#1") << modemCodecText(1);
    FakeSysfs machine(sysfs.path());
    machine.addController("1b.0", 0, 0x80861c20, "snd_hda_intel");
    machine.addCodec(0, 0, 0x10ec0887, 1, 0);
    const CommandRun run =
        runQuorvane({"detect", "--sysfs", sysfs.path().string(), "--proc", proc.path().string()});
    // Named as its codec file names it, where the table knows only its vendor.
    EXPECT_NE(run.output.find("- LSI ID 1040 (11c1:1040) Rev.(00100200)\n"
                              "- A modem (no audio function group)\n"),
              std::string::npos)
        << run.output;
    // Only the analog codec is proposed, although the modem is the one codec found in proc alone.
    EXPECT_NE(run.output.find("\nProposed codec ID: 10ec0887\n"), std::string::npos) << run.output;
    // Revision 00100200 differs from the 00100302 the proc dump gives in the test above, which
    // shows that this description came from sysfs.
    EXPECT_NE(run.output.find("- Realtek ALC887 (10ec:0887) Rev.(00100200)\n"
                              "- Controller 8086:1c20 (sub-ven:1043:8445)\n"
                              "- Driver: snd_hda_intel\n"),
              std::string::npos)
        << run.output;
    // The counts give 1 codec for sysfs and 2 for proc, with the overlap counted once and
    // described from sysfs.
    EXPECT_NE(run.output.find(": 1 codec; " + (proc / "asound").string() +
                              ": 2 codecs (1 also in sysfs, described from sysfs)\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("- card 0, address 1: LSI ID 1040 (codec ID 0x11c11040), a modem\n"),
              std::string::npos)
        << run.output;
}

// The kernel prints the modem function group's node or that there is none, and the audio
// function group's lines and widgets only when the codec has one.
TEST(ProcCodecs, FunctionGroupsOfTheFirstCodec) {
    struct Case {
        std::string text;
        bool audio;
        std::optional<unsigned> modem;
    };
    // CRLF line ends and the spaces after 0x2 must still parse; the Default PCM line counts as an
    // audio function group line.
    const std::string both =
        "Codec: Conexant CX20561 (Hermosa)\r\nAddress: 0\r\n"
        "Vendor Id: 0x14f15051\r\nModem Function Group: 0x2   \r\n"
        "Default PCM:\r\n";
    // The last two cases join two dumps in one text, and only the first codec counts: modem then
    // HDMI gives a modem only, HDMI then modem gives audio only.
    const Case cases[] = {
        {handmadeCodecText(), true, std::nullopt},
        {modemCodecText(1), false, 1u},
        {both, true, 2u},
        {"Codec: Old\nAddress: 0\nVendor Id: 0x10ec0880\nNode 0x02 [Audio Output] wcaps 0x11: "
         "Stereo\n",
         true, std::nullopt},
        {modemCodecText(1) + hdmiCodecText(3), false, 1u},
        {hdmiCodecText(3) + modemCodecText(1), true, std::nullopt},
    };
    for (const Case& c : cases) {
        const codec::FunctionGroups groups = codec::functionGroups(c.text);
        EXPECT_EQ(groups.audio, c.audio) << c.text;
        EXPECT_EQ(groups.modem, c.modem) << c.text;
        // isModemOnly is true exactly when a modem group exists and no audio group does.
        EXPECT_EQ(groups.isModemOnly(), c.modem && !c.audio) << c.text;
    }
}

}  // namespace
}  // namespace qv::test
