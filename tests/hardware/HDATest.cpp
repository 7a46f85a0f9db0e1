#include <gtest/gtest.h>

#include "hardware/Getcodecid.h"
#include "hardware/HDA.h"
#include "hardware/HardwareFixtures.h"
#include "support/TemporaryFolder.h"

#include <fstream>

namespace {

using qv::hardware::CodecList;
using qv::hardware::CodecRecord;
using qv::test::fakeSysfs;
using qv::test::hardwareFixture;

const CodecRecord kAlc892FromKernel{"0x80861C20", "0x10438445", "0x00100302", "Realtek ALC892"};
const CodecRecord kHdmiFromKernel{"0x80861C20", "0x10438445", "0x00100000", "Intel Cougar Point"};

TEST(AppleHDAPath, ReadsEachCodecWithItsControllerThroughTheCardLink) {
    const auto list = HDA::appleHDAwithSysfs(fakeSysfs());
    ASSERT_TRUE(list);
    // The NVIDIA card's two entries are skipped: one lacks "revision_id", one "vendor_id".
    const CodecList expected{{"0x10EC0892", kAlc892FromKernel}, {"0x80862805", kHdmiFromKernel}};
    EXPECT_EQ(*list, expected);
}

TEST(AppleHDAPath, NoSoundClassGivesNothing) {
    qv::test::TemporaryFolder empty;
    EXPECT_FALSE(HDA::appleHDAwithSysfs(empty.path()));
}

TEST(VoodooHDADump, RecognisesLowerCaseCodecIdsOnly) {
    pciDevice controller;
    controller.vendor = 0x8086, controller.device = 0x1C20;
    controller.subVendor = 0x1043, controller.subDevice = 0x8445;
    const CodecList list = qv::hardware::codecsFromVoodooDump(
        "Codec ID: 0x10EC0662\nCodec ID: 0x10ec0662\nCodec ID: 0x10ec0662\nCodec ID: 0x0000000\n",
        controller);
    const CodecList expected{
        {"0x10EC0662", {"0x80861C20", "0x10438445", std::nullopt, "Realtek ALC662"}}};
    EXPECT_EQ(list, expected);
}

TEST(VoodooHDADump, NamesCodecsAndTakesTheFirstAudioController) {
    const auto list = HDA::voodooHDAwithDump(hardwareFixture("voodoo-dump.txt"), fakeSysfs());
    ASSERT_TRUE(list);
    const CodecList expected{
        {"0x10EC0892", {"0x80861C20", "0x10438445", std::nullopt, "Realtek ALC892"}},
        {"0x11D4198B", {"0x80861C20", "0x10438445", std::nullopt, "Analog Devices AD1988B"}}};
    EXPECT_EQ(*list, expected);
}

TEST(VoodooHDADump, AMachineWithoutAudioControllerGivesZeroIdentity) {
    qv::test::TemporaryFolder empty;
    const auto list = HDA::voodooHDAwithDump(hardwareFixture("voodoo-dump.txt"), empty.path());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->at("0x10EC0892").device, "0x00000000");
    EXPECT_EQ(list->at("0x10EC0892").subdevice, "0x00000000");
}

TEST(VoodooHDADump, ADumpThatIsNotUtf8OrMissingOrWithoutCodecsGivesNothing) {
    qv::test::TemporaryFolder folder;
    std::ofstream(folder / "empty.txt") << "VoodooHDA: no codec\n";
    EXPECT_FALSE(HDA::voodooHDAwithDump(hardwareFixture("voodoo-dump-latin1.txt"), fakeSysfs()));
    EXPECT_FALSE(HDA::voodooHDAwithDump(folder / "missing.txt", fakeSysfs()));
    EXPECT_FALSE(HDA::voodooHDAwithDump(folder / "empty.txt", fakeSysfs()));
    EXPECT_FALSE(HDA::voodooHDAwithDump(folder.path(), fakeSysfs()));
}

TEST(Utf8, ValidationRejectsMalformedSequences) {
    using qv::hardware::isValidUtf8;
    EXPECT_TRUE(isValidUtf8(""));
    EXPECT_TRUE(isValidUtf8("Codec ID: 0x10ec0892 \xC2\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5"));
    EXPECT_FALSE(isValidUtf8("\xA9"));              // lone continuation byte
    EXPECT_FALSE(isValidUtf8("\xC2"));              // truncated sequence
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));          // overlong form
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(isValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
    EXPECT_FALSE(isValidUtf8("\xFF"));
}

TEST(GetCodecIdList, ACodecOfBothPathsKeepsTheKernelRecord) {
    const CodecList list =
        Getcodecid::getCodecIdList(fakeSysfs(), hardwareFixture("voodoo-dump.txt"));
    const CodecList expected{
        {"0x10EC0892", kAlc892FromKernel},
        {"0x11D4198B", {"0x80861C20", "0x10438445", std::nullopt, "Analog Devices AD1988B"}},
        {"0x80862805", kHdmiFromKernel}};
    EXPECT_EQ(list, expected);
}

TEST(GetCodecIdList, NothingFoundGivesAnEmptyList) {
    qv::test::TemporaryFolder empty;
    EXPECT_TRUE(Getcodecid::getCodecIdList(empty.path(), std::nullopt).empty());
    EXPECT_TRUE(Getcodecid::getCodecIdList(empty.path(), empty / "missing.txt").empty());
}

}  // namespace
