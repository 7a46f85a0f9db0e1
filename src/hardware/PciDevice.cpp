/*
 * Reads PCI identity numbers from sysfs device folders and can name them from PCI ID tables.
 * create reads each hex attribute through grabEntry, which gives 0 when it is missing, and splits
 * the class code into base class and subclass. The table overload then looks up vendor, device,
 * class and subclass names. readIDs and firstAudioController walk pciDeviceEntries in sorted
 * order. match builds a property-matching dictionary from the vendor and device IDs.
 */
#include "hardware/PciDevice.h"

#include <algorithm>
#include <system_error>

#include "hardware/SysfsAttribute.h"

namespace fs = std::filesystem;

namespace {

// Gives a pointer to the mapped value, or nullptr when the key is absent; auto* keeps the table's
// constness.
template <class Table>
auto* entryOf(Table& table, std::int64_t key) {
    auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

// Least significant byte first: 0x1234 becomes {0x34, 0x12, 0x00, 0x00}.
qv::plist::Data littleEndian32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

}  // namespace

std::int64_t pciDevice::fullID() const {
    // Device 0x1234 with vendor 0x5678 gives 0x12345678.
    return (static_cast<std::int64_t>(device) << 16) | vendor;
}

std::int64_t pciDevice::fullSubID() const {
    return (static_cast<std::int64_t>(subDevice) << 16) | subVendor;
}

std::string pciDevice::fullClassString() const {
    return classString.value_or("(null)") + ", " + subClassString.value_or("(null)");
}

std::uint32_t pciDevice::grabEntry(std::string_view attribute, const fs::path& entry) {
    // A missing or unreadable attribute reads as 0, and wider values are cut to their low 32 bits.
    return static_cast<std::uint32_t>(
        qv::hardware::readHexAttribute(entry / attribute).value_or(0));
}

pciDevice pciDevice::create(const fs::path& entry) {
    pciDevice d;
    d.vendor = grabEntry("vendor", entry);
    d.device = grabEntry("device", entry);
    d.subVendor = grabEntry("subsystem_vendor", entry);
    d.subDevice = grabEntry("subsystem_device", entry);
    d.pciClassCode = grabEntry("class", entry);
    // Class code 0x040300 gives base class 0x04 and subclass 0x03; the low programming-interface
    // byte is dropped.
    d.PciClass = (d.pciClassCode >> 16) & 0xFF;
    d.pciSubClass = (d.pciClassCode >> 8) & 0xFF;
    return d;
}

pciDevice pciDevice::create(const fs::path& entry, const qv::hardware::PciClassTable& classes,
                            const qv::hardware::PciVendorTable& vendors) {
    pciDevice d = create(entry);
    // A device or subclass name is only looked up under a vendor or class that was found; anything
    // not found stays absent.
    if (const pciVendor* v = entryOf(vendors, d.vendor)) {
        d.vendorString = v->name;
        if (const std::string* name = entryOf(v->devices, d.device)) {
            d.deviceString = *name;
        }
    }
    if (const pciClass* c = entryOf(classes, d.PciClass)) {
        d.classString = c->name;
        if (const std::string* name = entryOf(c->subClasses, d.pciSubClass)) {
            d.subClassString = *name;
        }
    }
    return d;
}

std::vector<pciDevice> pciDevice::readIDs(const fs::path& sysfsRoot,
                                          const std::optional<fs::path>& database) {
    // Without a database the tables are empty, so every name stays absent.
    const qv::hardware::PciIdDatabase db =
        database ? qv::hardware::readPciIdDatabase(*database) : qv::hardware::PciIdDatabase{};
    std::vector<pciDevice> devices;
    for (const fs::path& entry : qv::hardware::pciDeviceEntries(sysfsRoot)) {
        devices.push_back(create(entry, db.classes, db.vendors));
    }
    return devices;
}

qv::plist::Dictionary pciDevice::match(const pciDevice& device) {
    return {
        {"IOPropertyMatch", qv::plist::Dictionary{{"vendor-id", littleEndian32(device.vendor)},
                                                  {"device-id", littleEndian32(device.device)}}}};
}

namespace qv::hardware {

std::vector<fs::path> pciDeviceEntries(const fs::path& sysfsRoot) {
    std::vector<fs::path> entries;
    std::error_code ec;
    // A missing bus/pci/devices folder gives an empty list; an error while iterating stops the
    // scan with the entries read so far.
    for (fs::directory_iterator it(sysfsRoot / "bus/pci/devices", ec), end; !ec && it != end;
         it.increment(ec)) {
        entries.push_back(it->path());
    }
    // Slot names are fixed-width hex, so sorting by path orders them by domain, bus, device and
    // function.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::optional<pciDevice> firstAudioController(const fs::path& sysfsRoot) {
    constexpr std::uint32_t kMultimediaClass = 0x04;
    constexpr std::uint32_t kAudioDeviceSubclass = 0x03;
    for (const fs::path& entry : pciDeviceEntries(sysfsRoot)) {
        pciDevice d = pciDevice::create(entry);
        // The programming-interface byte is ignored, so class codes 0x040300 and 0x040380 both
        // match.
        if (d.PciClass == kMultimediaClass && d.pciSubClass == kAudioDeviceSubclass) {
            return d;
        }
    }
    return std::nullopt;
}

}  // namespace qv::hardware
