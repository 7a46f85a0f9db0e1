/*
 * Builds the UEFI device path text of a PCI device from its sysfs folder, and picks which HD Audio
 * controller to report. pciDevicePath resolves the folder's real location and walks its path
 * components. The first "pci<segment>:<bus>" component starts the path with PciRoot, and each
 * later "<domain>:<bus>:<dev>.<fn>" component appends one Pci node. audioControllerDevicePath
 * scans the codec entries for the requested codec or the first proposable one. Failing both, it
 * uses the first non-graphics HD Audio controller, and it hands that controller's folder to
 * pciDevicePath.
 */
#include "hardware/DevicePath.h"

#include <cstdio>
#include <regex>
#include <sstream>
#include <system_error>

#include "hardware/HDA.h"
#include "hardware/HardwareReport.h"
#include "hardware/PciDevice.h"
#include "hardware/SysfsAttribute.h"
#include "platform/Files.h"

namespace qv::hardware {

namespace fs = std::filesystem;

namespace {

// Lower-case hex with a "0x" prefix and no padding: 28 gives "0x1c" and 0 gives "0x0". The 20-byte
// buffer holds "0x", 16 digits of a 64-bit value and the terminator.
std::string hex(unsigned long value) {
    char text[20];
    std::snprintf(text, sizeof text, "0x%lx", value);
    return text;
}

// The root bridge's UID as its firmware gives it (a decimal number), else its bus number.
unsigned long rootBridgeNumber(const fs::path& rootFolder, const std::string& busDigits) {
    const Result<plist::Data> bytes =
        files::readBytes(rootFolder / "firmware_node/uid", kMaxSysfsAttributeBytes);
    // An unreadable or missing uid file becomes an empty stream, so the extraction below fails and
    // the bus number is used.
    std::istringstream uidFile(bytes ? std::string(bytes->begin(), bytes->end()) : std::string());
    unsigned long uid = 0;
    if (uidFile >> uid) {
        return uid;
    }
    // busDigits is always the two hex digits the root pattern captured, so this cannot throw: "00"
    // gives 0 and "80" gives 128.
    return std::stoul(busDigits, nullptr, 16);
}

bool isGraphicsVendor(std::uint32_t vendor) {
    constexpr std::uint32_t kNvidia = 0x10de;
    constexpr std::uint32_t kAtiAmdGraphics = 0x1002;
    return vendor == kNvidia || vendor == kAtiAmdGraphics;
}

std::optional<fs::path> firstNonGraphicsAudioController(const fs::path& sysfsRoot) {
    constexpr std::uint32_t kHdAudioClass = 0x0403;
    for (const fs::path& entry : pciDeviceEntries(sysfsRoot)) {
        const pciDevice d = pciDevice::create(entry);
        // Shifting out the low byte leaves base class and subclass together, so class code
        // 0x040300 compares as 0x0403.
        if ((d.pciClassCode >> 8) == kHdAudioClass && !isGraphicsVendor(d.vendor)) {
            return entry;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> pciDevicePath(const fs::path& deviceFolder) {
    static const std::regex kRoot("pci([0-9a-f]{4}):([0-9a-f]{2})");
    static const std::regex kDevice("[0-9a-f]{4}:[0-9a-f]{2}:([0-9a-f]{2})\\.([0-7])");
    std::error_code ec;
    // Resolving links turns a bus/pci/devices/<slot> link into its real folder, whose components
    // name every bridge on the way down. A folder that does not exist fails here.
    const fs::path folder = fs::canonical(deviceFolder, ec);
    if (ec) {
        return std::nullopt;
    }
    std::optional<std::string> path;
    fs::path walked;
    // Components before the root bridge are skipped while no path has started. After it, every
    // component must be a PCI function.
    for (const fs::path& part : folder) {
        walked /= part;
        const std::string name = part.string();
        std::smatch match;
        if (!path) {
            if (std::regex_match(name, match, kRoot)) {
                // At this point walked is the root bridge folder itself, so its firmware_node/uid
                // is read; match[2] is the bus.
                path = "PciRoot(" + hex(rootBridgeNumber(walked, match[2].str())) + ")";
            }
        } else if (std::regex_match(name, match, kDevice)) {
            *path += "/Pci(" + hex(std::stoul(match[1].str(), nullptr, 16)) + "," +
                     hex(std::stoul(match[2].str(), nullptr, 16)) + ")";
        } else {
            // Any component below the root that is not a PCI function ends with nothing, so a
            // folder deeper than a PCI device gives no path.
            return std::nullopt;
        }
    }
    // A root bridge with nothing below it has no "/" yet. With no uid,
    // .../pci0000:00/0000:00:1c.4/0000:03:00.0 gives "PciRoot(0x0)/Pci(0x1c,0x4)/Pci(0x0,0x0)".
    if (!path || path->find('/') == std::string::npos) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> audioControllerDevicePath(const fs::path& sysfsRoot,
                                                     std::optional<std::uint32_t> codecId) {
    std::optional<fs::path> proposable;
    for (const fs::path& entry : codecEntries(sysfsRoot)) {
        const auto vendorId = readHexAttribute(entry / "vendor_id");
        if (!vendorId) {
            continue;
        }
        const auto id = static_cast<std::uint32_t>(*vendorId);
        const fs::path controller = entry / "device" / "device";
        // A match for the requested codec returns at once, even when its controller gives no path;
        // no fallback follows then.
        if (codecId && id == *codecId) {
            return pciDevicePath(controller);
        }
        // Eight lower-case digits plus the terminator, matching the lower-case vendor prefixes
        // isProposableCodec compares: 0x10EC0892 gives "10ec0892".
        char text[9];
        std::snprintf(text, sizeof text, "%08x", id);
        // Only the first proposable controller is kept, but the scan goes on in case a later entry
        // matches the requested codec.
        if (!proposable && isProposableCodec(text) && !isModemCodecEntry(entry)) {
            proposable = controller;
        }
    }
    if (!proposable) {
        proposable = firstNonGraphicsAudioController(sysfsRoot);
    }
    return proposable ? pciDevicePath(*proposable) : std::nullopt;
}

}  // namespace qv::hardware
