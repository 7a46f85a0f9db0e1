#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "hardware/DevicePath.h"
#include "hardware/HardwareFixtures.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using qv::hardware::audioControllerDevicePath;
using qv::test::fakeSysfs;

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A PCI device folder with its class and vendor, listed in bus/pci/devices as sysfs lists it.
void addPciDevice(const fs::path& sysfs, const fs::path& folder, const char* vendor,
                  const char* pciClass) {
    writeFile(sysfs / folder / "vendor", vendor);
    writeFile(sysfs / folder / "class", pciClass);
    fs::create_directories(sysfs / "bus/pci/devices");
    fs::create_directory_symlink(sysfs / folder, sysfs / "bus/pci/devices" / folder.filename());
}

TEST(DevicePath, CodecsControllerDirectlyOnTheRootOrBehindABridge) {
    // The codec the run is for, the first codec a run can be for, a codec on the graphics card's
    // controller behind the bridge at 00:01.0.
    EXPECT_EQ(audioControllerDevicePath(fakeSysfs(), 0x10ec0892), "PciRoot(0x0)/Pci(0x1b,0x0)");
    EXPECT_EQ(audioControllerDevicePath(fakeSysfs(), std::nullopt), "PciRoot(0x0)/Pci(0x1b,0x0)");
    EXPECT_EQ(audioControllerDevicePath(fakeSysfs(), 0x10de0014),
              "PciRoot(0x0)/Pci(0x1,0x0)/Pci(0x0,0x1)");
    EXPECT_EQ(qv::hardware::pciDevicePath(fakeSysfs() / "bus/pci/devices/0000:00:1f.0"),
              "PciRoot(0x0)/Pci(0x1f,0x0)");
}

TEST(DevicePath, WithoutCodecsTheFirstAudioControllerNotOnAGraphicsCard) {
    // An AMD machine: the graphics card's HDMI controller comes first by slot; the root bridge's
    // firmware UID, not its bus number, names it.
    qv::test::TemporaryFolder sysfs;
    const fs::path root = "devices/pci0000:40";
    writeFile(sysfs / root / "firmware_node/uid", "1\n");
    addPciDevice(sysfs.path(), root / "0000:40:01.1/0000:41:00.1", "0x1002\n", "0x040300\n");
    addPciDevice(sysfs.path(), root / "0000:40:08.1/0000:43:00.6", "0x1022\n", "0x040300\n");
    addPciDevice(sysfs.path(), root / "0000:40:08.1/0000:43:00.3", "0x1022\n", "0x0c0330\n");
    EXPECT_EQ(audioControllerDevicePath(sysfs.path(), std::nullopt),
              "PciRoot(0x1)/Pci(0x8,0x1)/Pci(0x0,0x6)");
}

// A pipe in place of the firmware UID is passed over at once (the bus number names the root).
TEST(DevicePath, APipeInPlaceOfTheFirmwareUidIsNotWaitedFor) {
    qv::test::TemporaryFolder sysfs;
    const fs::path root = "devices/pci0000:40";
    fs::create_directories(sysfs / root / "firmware_node");
    ASSERT_EQ(::mkfifo((sysfs / root / "firmware_node/uid").c_str(), 0600), 0);
    addPciDevice(sysfs.path(), root / "0000:40:08.1/0000:43:00.6", "0x1022\n", "0x040300\n");
    EXPECT_EQ(audioControllerDevicePath(sysfs.path(), std::nullopt),
              "PciRoot(0x40)/Pci(0x8,0x1)/Pci(0x0,0x6)");
}

TEST(DevicePath, NothingWithoutAnAudioControllerOrOutsideAPciRoot) {
    qv::test::TemporaryFolder empty;
    EXPECT_EQ(audioControllerDevicePath(empty.path(), std::nullopt), std::nullopt);
    writeFile(empty / "devices/platform/0000:00:1b.0/vendor", "0x8086");
    EXPECT_EQ(qv::hardware::pciDevicePath(empty / "devices/platform/0000:00:1b.0"), std::nullopt);
    EXPECT_EQ(qv::hardware::pciDevicePath(empty / "devices/pci0000:00"), std::nullopt);
    EXPECT_EQ(qv::hardware::pciDevicePath(empty / "missing"), std::nullopt);
}

}  // namespace
