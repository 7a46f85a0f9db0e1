/*
 * Tests the two ways codecs are found and how they are merged. The sysfs path walks each
 * class/sound/hwC*D* entry and follows its card link to the PCI controller. The dump path reads
 * "Codec ID:" lines from a text dump and gives them the IDs of the first audio controller.
 * Getcodecid::getCodecIdList combines both. Trees come either from the fixture at fakeSysfs() or
 * from a FakeSysfs written into a TemporaryFolder, which must stay alive while its path is read.
 * Lists are compared whole as maps keyed by the upper-case "0x" codec ID. The size, pipe and UTF-8
 * limits that guard reading are checked too.
 */
#include <gtest/gtest.h>

#include "hardware/Getcodecid.h"
#include "hardware/HDA.h"
#include "hardware/HardwareFixtures.h"
#include "platform/Utf8.h"
#include "support/TemporaryFolder.h"

#include <sys/stat.h>

#include <fstream>

namespace {

using qv::hardware::CodecList;
using qv::hardware::CodecRecord;
using qv::test::fakeSysfs;
using qv::test::hardwareFixture;

// Record as the sysfs path builds it: controller with the vendor in the upper four hex digits and
// the device in the lower four (read back as .device), the subsystem the same way (.subdevice),
// then the revision, the name, the bound driver and the modem flag.
const CodecRecord kAlc892FromKernel{"0x80861C20",     "0x10438445",    "0x00100302",
                                    "Realtek ALC892", "snd_hda_intel", false};
// Same controller and subsystem as the other codec; only the revision and name differ, because
// both codecs hang off one card.
const CodecRecord kHdmiFromKernel{"0x80861C20",         "0x10438445",    "0x00100000",
                                  "Intel Cougar Point", "snd_hda_intel", false};

TEST(AppleHDAPath, ReadsEachCodecWithItsControllerThroughTheCardLink) {
    // The fixture holds four codec entries under two controllers, and only the two under the 1b.0
    // controller carry every number they need.
    const auto list = HDA::appleHDAwithSysfs(fakeSysfs());
    ASSERT_TRUE(list);
    // The NVIDIA card's two entries are skipped: one lacks "revision_id", one "vendor_id".
    const CodecList expected{{"0x10EC0892", kAlc892FromKernel}, {"0x80862805", kHdmiFromKernel}};
    // Whole-map equality, so a skipped entry that leaked in, or a missing one, fails here.
    EXPECT_EQ(*list, expected);
}

// A machine with an analog codec and two modem codecs (Agere/LSI and Si3054) on one controller,
// and a second controller whose driver is not the usual one.
TEST(AppleHDAPath, TellsModemsByTheirFunctionGroupsAndNamesTheControllersDriver) {
    qv::test::TemporaryFolder sysfs;
    qv::test::FakeSysfs machine(sysfs.path());
    machine.addController("1b.0", 0, 0x80861c20, "snd_hda_intel");
    // The driver string is taken from this controller's driver link name, so a driver other than
    // snd_hda_intel must show through unchanged.
    machine.addController("1f.3", 1, 0x80869dc8, "snd_sof_pci_intel_cnl");
    // afg at node 1 and no modem group gives an audio codec.
    machine.addCodec(0, 0, 0x14f15051, 1, 0);
    // afg 0 and mfg 1 means only a modem group, which makes it a modem.
    machine.addCodec(0, 1, 0x11c11040, 0, 1);
    machine.addCodec(0, 2, 0x11c13026, 0, 1);
    // Both groups present (afg 1, mfg 2): an audio group exists, so the codec is not a modem.
    machine.addCodec(1, 0, 0x10ec0256, 1, 2);
    const auto list = HDA::appleHDAwithSysfs(sysfs.path());
    ASSERT_TRUE(list);
    struct Expected {
        const char* key;
        const char* driver;
        bool modem;
    };
    const Expected expected[] = {{"0x14F15051", "snd_hda_intel", false},
                                 {"0x11C11040", "snd_hda_intel", true},
                                 {"0x11C13026", "snd_hda_intel", true},
                                 {"0x10EC0256", "snd_sof_pci_intel_cnl", false}};
    // The size check comes first, so a merged or extra entry fails even when every expected key is
    // present.
    ASSERT_EQ(list->size(), std::size(expected));
    for (const Expected& codec : expected) {
        // ASSERT stops this case on a missing key, so the at() lookups below run only for keys
        // that exist.
        ASSERT_TRUE(list->contains(codec.key)) << codec.key;
        EXPECT_EQ(list->at(codec.key).driver, codec.driver) << codec.key;
        EXPECT_EQ(list->at(codec.key).modem, codec.modem) << codec.key;
    }
}

// "afg" and "mfg" hold the nodes of the function groups, 0 where there is none; a codec entry
// that does not say (an older kernel) is taken for an audio codec.
TEST(AppleHDAPath, OnlyAModemGroupWithoutAnAudioGroupIsAModem) {
    struct Case {
        std::optional<unsigned> afg;
        std::optional<unsigned> mfg;
        bool modem;
    };
    // Traced by rule: a modem needs mfg nonzero and afg present and 0. So {0,1} is a modem, {0,0}
    // has no group and is not, {nullopt,1} counts as audio for lack of afg, and {0,nullopt} has no
    // modem group.
    const Case cases[] = {{1, 0, false},
                          {0, 1, true},
                          {1, 2, false},
                          {0, 0, false},
                          {std::nullopt, 1, false},
                          {std::nullopt, std::nullopt, false},
                          {0, std::nullopt, false}};
    for (const Case& c : cases) {
        // A fresh tree per case, so attribute files from an earlier case cannot affect this one.
        qv::test::TemporaryFolder sysfs;
        qv::test::FakeSysfs machine(sysfs.path());
        machine.addController("1b.0", 0, 0x80861c20, "snd_hda_intel");
        machine.addCodec(0, 0, 0x11c11040, c.afg, c.mfg);
        // Checks the single codec entry directly through the class/sound symlink that FakeSysfs
        // made for hwC0D0.
        EXPECT_EQ(qv::hardware::isModemCodecEntry(sysfs / "class/sound/hwC0D0"), c.modem)
            << c.afg.value_or(99) << " " << c.mfg.value_or(99);
    }
}

TEST(AppleHDAPath, NoSoundClassGivesNothing) {
    qv::test::TemporaryFolder empty;
    // Without a class/sound folder the result is an empty optional, not an empty list.
    EXPECT_FALSE(HDA::appleHDAwithSysfs(empty.path()));
}

TEST(VoodooHDADump, RecognisesLowerCaseCodecIdsOnly) {
    pciDevice controller;
    // Set by hand: the dump carries no controller, so the records take these IDs as "0x80861C20"
    // (vendor then device) and "0x10438445" (subVendor then subDevice).
    controller.vendor = 0x8086, controller.device = 0x1C20;
    controller.subVendor = 0x1043, controller.subDevice = 0x8445;
    // Four lines: one upper-case ID, which is skipped; two identical lower-case IDs, which merge
    // into one key stored upper-cased; and a seven-digit zero ID, which yields nothing.
    const CodecList list = qv::hardware::codecsFromVoodooDump(
        "Codec ID: 0x10EC0662\nCodec ID: 0x10ec0662\nCodec ID: 0x10ec0662\nCodec ID: 0x0000000\n",
        controller);
    // Revision and driver stay nullopt because a dump line holds only the codec ID.
    const CodecList expected{
        {"0x10EC0662",
         {"0x80861C20", "0x10438445", std::nullopt, "Realtek ALC662", std::nullopt, false}}};
    EXPECT_EQ(list, expected);
}

TEST(VoodooHDADump, NamesCodecsAndTakesTheFirstAudioController) {
    // The sysfs root is used only to find the first audio controller, whose IDs go into every
    // record from the dump.
    const auto list = HDA::voodooHDAwithDump(hardwareFixture("voodoo-dump.txt"), fakeSysfs());
    ASSERT_TRUE(list);
    const CodecList expected{
        {"0x10EC0892",
         {"0x80861C20", "0x10438445", std::nullopt, "Realtek ALC892", std::nullopt, false}},
        {"0x11D4198B",
         {"0x80861C20", "0x10438445", std::nullopt, "Analog Devices AD1988B", std::nullopt,
          false}}};
    EXPECT_EQ(*list, expected);
}

TEST(VoodooHDADump, AMachineWithoutAudioControllerGivesZeroIdentity) {
    qv::test::TemporaryFolder empty;
    // With no controller under the root, the dump is still parsed and the controller and subsystem
    // fall back to zero IDs.
    const auto list = HDA::voodooHDAwithDump(hardwareFixture("voodoo-dump.txt"), empty.path());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->at("0x10EC0892").device, "0x00000000");
    EXPECT_EQ(list->at("0x10EC0892").subdevice, "0x00000000");
}

TEST(VoodooHDADump, ADumpThatIsNotUtf8OrMissingOrWithoutCodecsGivesNothing) {
    qv::test::TemporaryFolder folder;
    // Holds no "Codec ID:" line, so parsing finds no codec.
    std::ofstream(folder / "empty.txt") << "VoodooHDA: no codec\n";
    // Four refusals: a dump that is not valid UTF-8, a missing file, a file without codecs, and a
    // directory passed as the dump.
    EXPECT_FALSE(HDA::voodooHDAwithDump(hardwareFixture("voodoo-dump-latin1.txt"), fakeSysfs()));
    EXPECT_FALSE(HDA::voodooHDAwithDump(folder / "missing.txt", fakeSysfs()));
    EXPECT_FALSE(HDA::voodooHDAwithDump(folder / "empty.txt", fakeSysfs()));
    EXPECT_FALSE(HDA::voodooHDAwithDump(folder.path(), fakeSysfs()));
}

// A dump past the dump limit is refused by its size, before it is read (a sparse file of 16 MiB
// and one byte allocates nothing here); one at the limit is read in one linear pass.
TEST(VoodooHDADump, ADumpPastSixteenMebibytesIsRefusedNamingTheLimit) {
    qv::test::TemporaryFolder folder;
    const auto large = folder / "large.txt";
    std::ofstream(large).close();
    // (16u << 20) + 1 = 16,777,217 bytes, one past the limit; resize_file makes it without writing
    // data.
    std::filesystem::resize_file(large, (16u << 20) + 1);
    auto refused = qv::hardware::readVoodooDump(large);
    ASSERT_FALSE(refused);
    // The error names the file and the limit, and the search runs on the error text itself.
    EXPECT_NE(refused.error().find("large.txt: larger than 16 MiB"), std::string::npos)
        << refused.error();
    // The higher-level call turns the same refusal into an empty optional.
    EXPECT_FALSE(HDA::voodooHDAwithDump(large, fakeSysfs()));

    const auto full = folder / "full.txt";
    {
        std::ofstream out(full);
        const std::string filler(1023, 'C');
        // 16,383 lines of 1,024 bytes (1,023 'C' plus a newline) make 16,776,192 bytes; the
        // 21-byte codec line brings the file to 16,776,213, just under 16 MiB.
        for (int i = 0; i < 16 * 1024 - 1; ++i) {
            out << filler << '\n';
        }
        out << "Codec ID: 0x10ec0892\n";
    }
    const auto list = HDA::voodooHDAwithDump(full, fakeSysfs());
    ASSERT_TRUE(list);
    // The only codec sits on the last line, so finding it shows the whole file was read rather
    // than cut short.
    EXPECT_EQ(list->begin()->first, "0x10EC0892");
}

// Every sysfs attribute and the PCI ID database go through the reader that refuses pipes: a
// FIFO in their place is passed over at once instead of waiting for a writer.
TEST(HardwareFiles, PipesInPlaceOfAttributesOrTheDatabaseAreNotWaitedFor) {
    qv::test::TemporaryFolder sysfs;
    const auto codec = sysfs / "class/sound/hwC0D0";
    const auto device = sysfs / "bus/pci/devices/0000:00:1b.0";
    std::filesystem::create_directories(codec);
    std::filesystem::create_directories(device);
    // A regular revision file, so only the FIFO vendor_id keeps the codec from being read.
    std::ofstream(codec / "revision_id") << "0x00100302\n";
    std::ofstream(device / "device") << "0x1c20\n";
    for (const auto& pipe : {codec / "vendor_id", device / "vendor", sysfs / "pci.ids"}) {
        // mkfifo returns 0 on success; a FIFO opened for reading would block until a writer
        // appears.
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << pipe;
    }
    // Its one codec entry is unreadable, so the sysfs path gives nothing instead of hanging.
    EXPECT_FALSE(HDA::appleHDAwithSysfs(sysfs.path()));
    // The device is still listed: the FIFO vendor reads as 0, the regular device file reads
    // normally, and the FIFO database supplies no names.
    const auto devices = pciDevice::readIDs(sysfs.path(), sysfs / "pci.ids");
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].vendor, 0u);
    EXPECT_EQ(devices[0].device, 0x1c20u);
    EXPECT_FALSE(devices[0].deviceString);
}

TEST(Utf8, ValidationRejectsMalformedSequences) {
    using qv::isValidUtf8;
    EXPECT_TRUE(isValidUtf8(""));
    // Accepts well-formed two-, three- and four-byte sequences mixed with ASCII.
    EXPECT_TRUE(isValidUtf8("Codec ID: 0x10ec0892 \xC2\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5"));
    EXPECT_FALSE(isValidUtf8("\xA9"));              // lone continuation byte
    EXPECT_FALSE(isValidUtf8("\xC2"));              // truncated sequence
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));          // overlong form
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(isValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
    // The byte 0xFF never occurs in UTF-8.
    EXPECT_FALSE(isValidUtf8("\xFF"));
}

TEST(GetCodecIdList, ACodecOfBothPathsKeepsTheKernelRecord) {
    // 0x10EC0892 is found by both paths and keeps the sysfs record with revision and driver;
    // 0x11D4198B comes only from the dump and has both unset.
    const CodecList list =
        Getcodecid::getCodecIdList(fakeSysfs(), hardwareFixture("voodoo-dump.txt"));
    const CodecList expected{
        {"0x10EC0892", kAlc892FromKernel},
        {"0x11D4198B",
         {"0x80861C20", "0x10438445", std::nullopt, "Analog Devices AD1988B", std::nullopt, false}},
        {"0x80862805", kHdmiFromKernel}};
    EXPECT_EQ(list, expected);
}

TEST(GetCodecIdList, NothingFoundGivesAnEmptyList) {
    qv::test::TemporaryFolder empty;
    // No dump path, or a dump path that is missing, gives an empty list rather than an error.
    EXPECT_TRUE(Getcodecid::getCodecIdList(empty.path(), std::nullopt).empty());
    EXPECT_TRUE(Getcodecid::getCodecIdList(empty.path(), empty / "missing.txt").empty());
}

}  // namespace
