#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "codec/CodecTexts.h"
#include "codec/ProcAsound.h"
#include "support/CommandRun.h"
#include "support/TemporaryFolder.h"

namespace qv::test {
namespace {

// A proc tree of two cards: card0 with the analog codec at 0 and an HDMI codec at 3, card10
// with a codec file that is not a dump, and files that are not codecs.
void writeProcTree(const std::filesystem::path& proc) {
    const auto card0 = proc / "asound/card0";
    const auto card10 = proc / "asound/card10";
    std::filesystem::create_directories(card0);
    std::filesystem::create_directories(card10);
    std::ofstream(card0 / "codec#0") << handmadeCodecText();
    std::ofstream(card0 / "codec#3") << hdmiCodecText(3);
    std::ofstream(card0 / "id") << "PCH\n";
    std::ofstream(card10 / "codec#0") << "Codec: Broken\nAddress: x\n";
    std::ofstream(card10 / "codec#a") << handmadeCodecText();
    std::ofstream(proc / "asound/cards") << " 0 [PCH ]: HDA-Intel\n";
}

TEST(ProcCodecs, ReadsEveryCodecFileByCardAndAddress) {
    TemporaryFolder proc;
    writeProcTree(proc.path());
    const std::vector<codec::ProcCodec> codecs = codec::readProcCodecs(proc.path());
    ASSERT_EQ(codecs.size(), 3u);
    EXPECT_EQ(codecs[0].card, 0u);
    ASSERT_TRUE(codecs[0].codec);
    EXPECT_EQ(codecs[0].codec->vendorId, 0x10ec0887u);
    EXPECT_EQ(codecs[1].codec->address, 3u);
    EXPECT_EQ(codecs[2].card, 10u);
    EXPECT_FALSE(codecs[2].codec);
    EXPECT_TRUE(codec::readProcCodecs(proc / "missing").empty());
}

// A pipe in place of a codec file is refused at once, never waited on for a writer.
TEST(ProcCodecs, APipeInPlaceOfACodecFileIsNotWaitedFor) {
    TemporaryFolder proc;
    std::filesystem::create_directories(proc / "asound/card0");
    ASSERT_EQ(::mkfifo((proc / "asound/card0/codec#0").c_str(), 0600), 0);
    const std::vector<codec::ProcCodec> codecs = codec::readProcCodecs(proc.path());
    ASSERT_EQ(codecs.size(), 1u);
    ASSERT_FALSE(codecs[0].codec);
    EXPECT_NE(codecs[0].codec.error().find("not a regular file"), std::string::npos)
        << codecs[0].codec.error();
}

TEST(ProcCodecs, DetectListsThemAfterTheReport) {
    TemporaryFolder proc;
    TemporaryFolder sysfs;
    writeProcTree(proc.path());
    const CommandRun run =
        runQuorvane({"detect", "--sysfs", sysfs.path().string(), "--proc", proc.path().string()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output,
              "No audio codecs found!\nBe sure to have AppleHDA.kext installed\n"
              "On Linux: check that the snd_hda_intel driver is loaded (lsmod | grep snd_hda); "
              "codecs are read from " +
                  (sysfs / "class/sound").string() +
                  "/hwC*D*/vendor_id.\n\n"
                  "Proposed codec ID: none\nAudio controller device path: none\nRead from " +
                  (sysfs / "class/sound").string() +
                  " (the kernel's HDA driver): 0 codecs\n\n"
                  "Codecs in " +
                  (proc / "asound").string() +
                  ":\n"
                  "- card 0, address 0: Realtek ALC887 (codec ID 0x10ec0887)\n"
                  "- card 0, address 3: Intel Cougar Point (codec ID 0x80862805)\n"
                  "- card 10, codec#0: " +
                  (proc / "asound/card10/codec#0").string() +
                  ", line 2: the codec address \"x\" is not a number from 0 to 15\n");
}

}  // namespace
}  // namespace qv::test
