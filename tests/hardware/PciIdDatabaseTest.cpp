/*
 * Checks readPciIdDatabase, which turns a pci.ids text file into two tables: vendors, each a name
 * plus a devices map from ID to name, and classes, each a name plus a subClasses map. Most tests
 * read one fixture file through fixtureDatabase and share it read-only; others write their own
 * file or read a missing one. The cases pin down which lines are skipped, how hex numbers are
 * read, that a repeated ID replaces its entry, and the fixed order of system locations.
 */
#include <gtest/gtest.h>

#include "hardware/HardwareFixtures.h"
#include "hardware/PciDevice.h"
#include "hardware/PciIdDatabase.h"
#include "support/TemporaryFolder.h"

#include <fstream>

using qv::hardware::readPciIdDatabase;

namespace {

// The function-local static is built once, on the first call, with thread-safe initialisation, and
// every later test gets the same const tables, so no test can change what another reads.
const qv::hardware::PciIdDatabase& fixtureDatabase() {
    static const auto db = readPciIdDatabase(qv::test::hardwareFixture("pci.ids"));
    return db;
}

TEST(PciIdDatabase, ReadsVendorsDevicesClassesAndSubclasses) {
    const auto& db = fixtureDatabase();
    ASSERT_TRUE(db.vendors.contains(0x8086));
    const pciVendor& intel = db.vendors.at(0x8086);
    EXPECT_EQ(intel.name, "Intel Corporation");
    EXPECT_EQ(intel.devices.at(0x1c20),
              "6 Series/C200 Series Chipset Family High Definition Audio Controller");
    EXPECT_EQ(db.vendors.at(0x10ec).devices.at(0x8168),
              "RTL8111/8168 PCI Express Gigabit Ethernet controller");
    ASSERT_TRUE(db.classes.contains(0x04));
    EXPECT_EQ(db.classes.at(0x04).name, "Multimedia controller");
    EXPECT_EQ(db.classes.at(0x04).subClasses.at(0x03), "Audio device");
    EXPECT_EQ(db.classes.at(0x04).subClasses.at(0x01), "Multimedia audio controller");
    EXPECT_EQ(db.classes.at(0x06).subClasses.at(0x00), "Host bridge");
}

TEST(PciIdDatabase, SkipsSubsystemProgrammingInterfaceCommentAndBackslashLines) {
    const auto& db = fixtureDatabase();
    // "\t\t1043 8445" would otherwise be read as device 0 of Intel, "\t\t00" as subclass 0
    // of class 04, and the backslash line as vendor 0.
    EXPECT_FALSE(db.vendors.at(0x8086).devices.contains(0x1043));
    EXPECT_FALSE(db.vendors.at(0x8086).devices.contains(0));
    EXPECT_FALSE(db.classes.at(0x04).subClasses.contains(0));
    EXPECT_FALSE(db.vendors.contains(0));
}

// Every vendor is checked because a device line with no vendor before it has no owner; the test
// passes only if ID 0x0001 was attached to none of them.
TEST(PciIdDatabase, DropsADeviceLineBeforeAnyVendor) {
    for (const auto& [id, vendor] : fixtureDatabase().vendors) {
        EXPECT_FALSE(vendor.devices.contains(0x0001)) << "vendor " << std::hex << id;
    }
}

TEST(PciIdDatabase, SkipsLinesOfFourCharactersOrLessWithTheirLineBreak) {
    const auto& db = fixtureDatabase();
    // "\t1a" and "abc" are 3 characters plus the line break; "\t1b2" is 4 and is read, with
    // an empty name since it ends before the name would start.
    EXPECT_FALSE(db.vendors.at(0x8086).devices.contains(0x1a));
    EXPECT_FALSE(db.vendors.contains(0xabc));
    ASSERT_TRUE(db.vendors.at(0x8086).devices.contains(0x1b2));
    EXPECT_EQ(db.vendors.at(0x8086).devices.at(0x1b2), "");
}

// The entry is replaced whole, not merged: the later vendor line brings its name and an empty
// devices map, so devices listed under the first one are gone.
TEST(PciIdDatabase, ALaterLineWithTheSameNumberReplacesTheEntry) {
    const pciVendor& vendor = fixtureDatabase().vendors.at(0x1095);
    EXPECT_EQ(vendor.name, "Silicon Image (listed again)");
    EXPECT_TRUE(vendor.devices.empty());
}

TEST(PciIdDatabase, VendorLinesAreNotRecognisedAfterTheFirstClassLine) {
    EXPECT_FALSE(fixtureDatabase().vendors.contains(0x10de));
}

// Traced: the first line skips two blanks, takes the 0x prefix and stops at G, giving vendor 0x1a;
// the second starts with a tab, so it is a device line, skips the blank and stops at z, giving
// device 0x12 under 0x1a.
TEST(PciIdDatabase, ReadsNumbersTheWayStrtolReadsBase16) {
    qv::test::TemporaryFolder folder;
    const auto file = folder / "pci.ids";
    // The unnamed ofstream is flushed and closed at the end of this statement, so the file is
    // complete before it is read below.
    std::ofstream(file) << "  0x1aG2 Leading blanks and prefix\n"
                           "\t 12zz  Stops at the first non-hex character\n";
    const auto db = readPciIdDatabase(file);
    ASSERT_TRUE(db.vendors.contains(0x1a));
    EXPECT_TRUE(db.vendors.at(0x1a).devices.contains(0x12));
}

TEST(PciIdDatabase, AMissingFileGivesEmptyTables) {
    const auto db = readPciIdDatabase("/nonexistent/pci.ids");
    EXPECT_TRUE(db.vendors.empty());
    EXPECT_TRUE(db.classes.empty());
}

TEST(PciIdDatabase, SystemLocationsAreTriedInOrder) {
    const std::vector<std::filesystem::path> expected{
        "/usr/share/pci.ids", "/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"};
    EXPECT_EQ(qv::hardware::pciIdDatabaseLocations(), expected);
}

TEST(PciIdDatabase, TheDebianDatabaseNamesTheIntelHdAudioController) {
    const std::filesystem::path debian = "/usr/share/misc/pci.ids";
    if (!std::filesystem::exists(debian)) {
        GTEST_SKIP() << debian << " is not installed";
    }
    const auto db = readPciIdDatabase(debian);
    const pciDevice d = pciDevice::create(qv::test::audioControllerEntry(), db.classes, db.vendors);
    EXPECT_EQ(d.vendorString, "Intel Corporation");
    EXPECT_EQ(d.deviceString,
              "6 Series/C200 Series Chipset Family High Definition Audio Controller");
    EXPECT_EQ(d.fullClassString(), "Multimedia controller, Audio device");
}

}  // namespace
