/*
 * Tests pciDevice, which reads the hex sysfs attributes of one PCI device folder into numeric
 * fields and can name them from a PCI ID database. It also tests the helpers that list every
 * device (readIDs), build a matching dictionary (match) and pick the first audio controller.
 * Attributes that are missing or not numbers read as 0. Name fields stay nullopt unless a database
 * is given.
 */
#include <gtest/gtest.h>

#include "hardware/HardwareFixtures.h"
#include "hardware/PciDevice.h"
#include "support/TemporaryFolder.h"

#include <fstream>

namespace {

using qv::test::audioControllerEntry;
using qv::test::fakeSysfs;

TEST(PciDevice, CreateReadsTheNumbersAndSplitsTheClassCode) {
    const pciDevice d = pciDevice::create(audioControllerEntry());
    EXPECT_EQ(d.vendor, 0x8086u);
    EXPECT_EQ(d.device, 0x1C20u);
    EXPECT_EQ(d.subVendor, 0x1043u);
    EXPECT_EQ(d.subDevice, 0x8445u);
    // The class code 0x040300 splits into class 0x04 (top byte) and subclass 0x03 (middle byte);
    // the low byte is not kept separately.
    EXPECT_EQ(d.pciClassCode, 0x040300u);
    EXPECT_EQ(d.PciClass, 0x04u);
    EXPECT_EQ(d.pciSubClass, 0x03u);
    EXPECT_FALSE(d.vendorString || d.deviceString || d.classString || d.subClassString);
}

TEST(PciDevice, AMissingAttributeReadsZero) {
    // This fixture bridge has no class attribute, so the class fields read 0 while the vendor is
    // still read.
    const pciDevice isaBridge = pciDevice::create(fakeSysfs() / "bus/pci/devices/0000:00:1f.0");
    EXPECT_EQ(isaBridge.vendor, 0x8086u);
    EXPECT_EQ(isaBridge.pciClassCode, 0u);
    EXPECT_EQ(isaBridge.PciClass, 0u);
    EXPECT_EQ(isaBridge.pciSubClass, 0u);

    // Every attribute is missing in a folder that does not exist, so both combined IDs are 0.
    const pciDevice nothing = pciDevice::create(fakeSysfs() / "no/such/device");
    EXPECT_EQ(nothing.fullID(), 0);
    EXPECT_EQ(nothing.fullSubID(), 0);
}

TEST(PciDevice, GrabEntryReadsHexTextAndKeepsThirtyTwoBits) {
    qv::test::TemporaryFolder folder;
    std::ofstream(folder / "wide") << "0x123456789\n";
    std::ofstream(folder / "words") << "not a number\n";
    // "0x123456789" keeps its low 32 bits, 0x23456789; text that is not a number and a missing
    // file both read 0.
    EXPECT_EQ(pciDevice::grabEntry("wide", folder.path()), 0x23456789u);
    EXPECT_EQ(pciDevice::grabEntry("words", folder.path()), 0u);
    EXPECT_EQ(pciDevice::grabEntry("missing", folder.path()), 0u);
}

TEST(PciDevice, DerivedValues) {
    pciDevice d = pciDevice::create(audioControllerEntry());
    // fullID puts the device above the vendor: (0x1C20 << 16) | 0x8086 = 0x1C208086; fullSubID
    // does the same with 0x8445 and 0x1043.
    EXPECT_EQ(d.fullID(), 0x1C208086);
    EXPECT_EQ(d.fullSubID(), 0x84451043);
    // Names not set print as "(null)".
    EXPECT_EQ(d.fullClassString(), "(null), (null)");
    d.classString = "Multimedia controller";
    d.subClassString = "Audio device";
    EXPECT_EQ(d.fullClassString(), "Multimedia controller, Audio device");
}

TEST(PciDevice, NamedCreateLooksUpAllFourNames) {
    const auto db = qv::hardware::readPciIdDatabase(qv::test::hardwareFixture("pci.ids"));
    // This overload looks up all four names in the class and vendor tables of the parsed database.
    const pciDevice d = pciDevice::create(audioControllerEntry(), db.classes, db.vendors);
    EXPECT_EQ(d.vendorString, "Intel Corporation");
    EXPECT_EQ(d.deviceString,
              "6 Series/C200 Series Chipset Family High Definition Audio Controller");
    EXPECT_EQ(d.classString, "Multimedia controller");
    EXPECT_EQ(d.subClassString, "Audio device");
    EXPECT_EQ(d.fullClassString(), "Multimedia controller, Audio device");
}

TEST(PciDevice, ReadIDsListsEveryDeviceInSlotOrder) {
    const auto devices = pciDevice::readIDs(fakeSysfs(), qv::test::hardwareFixture("pci.ids"));
    // Four devices in slot order; index 2 has a vendor name but no device name in the database.
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_EQ(devices[0].fullID(), 0x01008086);
    EXPECT_EQ(devices[0].deviceString, "2nd Generation Core Processor Family DRAM Controller");
    EXPECT_EQ(devices[0].fullClassString(), "Bridge, Host bridge");
    EXPECT_EQ(devices[1].fullID(), 0x1C208086);
    EXPECT_EQ(devices[2].fullID(), 0x1C448086);
    EXPECT_EQ(devices[2].deviceString, std::nullopt);
    // NVIDIA's lines come after the first class line, so the vendor is unknown.
    EXPECT_EQ(devices[3].fullID(), 0x0E0F10DE);
    EXPECT_EQ(devices[3].vendorString, std::nullopt);
    EXPECT_EQ(devices[3].classString, "Multimedia controller");
}

TEST(PciDevice, ReadIDsWithoutADatabaseLeavesTheNamesAbsent) {
    const auto devices = pciDevice::readIDs(fakeSysfs(), std::nullopt);
    ASSERT_EQ(devices.size(), 4u);
    for (const auto& d : devices) {
        EXPECT_FALSE(d.vendorString || d.deviceString || d.classString || d.subClassString);
    }
    // A root that does not exist gives an empty list.
    EXPECT_TRUE(pciDevice::readIDs("/nonexistent", std::nullopt).empty());
}

TEST(PciDevice, MatchDictionaryHoldsLittleEndianIds) {
    const auto match = pciDevice::match(pciDevice::create(audioControllerEntry()));
    const auto* properties = match.dict("IOPropertyMatch");
    ASSERT_NE(properties, nullptr);
    // 0x8086 is stored as four little-endian bytes: 86 80 00 00.
    EXPECT_EQ(*properties->data("vendor-id"), (qv::plist::Data{0x86, 0x80, 0x00, 0x00}));
    EXPECT_EQ(*properties->data("device-id"), (qv::plist::Data{0x20, 0x1C, 0x00, 0x00}));
}

TEST(PciDevice, FirstAudioControllerIsTheFirstHdAudioClassDevice) {
    // Both 1b.0 and the later 10de:0e0f device have class 040300, so slot order makes 1b.0 the
    // first.
    const auto controller = qv::hardware::firstAudioController(fakeSysfs());
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->fullID(), 0x1C208086);
    EXPECT_FALSE(qv::hardware::firstAudioController("/nonexistent"));
}

}  // namespace
