#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hardware/PciIdDatabase.h"
#include "plist/Value.h"

// The identity of one PCI device, read from its sysfs folder (/sys/bus/pci/devices/<slot>),
// and its names from the PCI ID database when they were looked up. Fields are public: each
// stands for its own getter and setter.
class pciDevice {
  public:
    std::uint32_t vendor = 0;
    std::uint32_t device = 0;
    std::uint32_t subVendor = 0;
    std::uint32_t subDevice = 0;
    // The 24-bit class code; its base class and subclass are kept apart below.
    std::uint32_t pciClassCode = 0;
    std::uint32_t PciClass = 0;
    std::uint32_t pciSubClass = 0;
    std::optional<std::string> vendorString;
    std::optional<std::string> deviceString;
    std::optional<std::string> classString;
    std::optional<std::string> subClassString;

    // Device ID in the high 16 bits, vendor ID in the low 16 bits.
    std::int64_t fullID() const;
    std::int64_t fullSubID() const;
    // Class and subclass names joined by ", "; an absent name reads "(null)".
    std::string fullClassString() const;

    // The value of a device attribute ("vendor", "class", ...) of a sysfs device folder, cut
    // to 32 bits; 0 when the folder has no such attribute.
    static std::uint32_t grabEntry(std::string_view attribute, const std::filesystem::path& entry);
    // The numbers of the device in the folder; the names stay absent.
    static pciDevice create(const std::filesystem::path& entry);
    // The numbers and the names found in the tables.
    static pciDevice create(const std::filesystem::path& entry,
                            const qv::hardware::PciClassTable& classes,
                            const qv::hardware::PciVendorTable& vendors);
    // Every PCI device under the sysfs root, in slot order, named from the database (no
    // database: the names stay absent).
    static std::vector<pciDevice> readIDs(const std::filesystem::path& sysfsRoot = "/sys",
                                          const std::optional<std::filesystem::path>& database =
                                              qv::hardware::defaultPciIdDatabase());
    // A matching dictionary for the device's vendor and device IDs:
    // {"IOPropertyMatch": {"vendor-id": 4 bytes, "device-id": 4 bytes}}, little-endian.
    static qv::plist::Dictionary match(const pciDevice& device);
};

namespace qv::hardware {

// The sysfs folders of all PCI devices under the root, sorted by slot; empty when there are
// none or the folder cannot be read.
std::vector<std::filesystem::path> pciDeviceEntries(const std::filesystem::path& sysfsRoot);

// The first HD Audio controller (base class 04, subclass 03) under the root.
std::optional<pciDevice> firstAudioController(const std::filesystem::path& sysfsRoot);

}  // namespace qv::hardware
