#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "hardware/PciDevice.h"

namespace qv::hardware {

// One codec found on the machine, with the PCI identity of the controller it sits on.
struct CodecRecord {
    // Controller vendor and device ID, "0x%04X%04X" (vendor first).
    std::string device;
    // Controller subsystem vendor and subsystem ID, "0x%04X%04X".
    std::string subdevice;
    // Codec revision, "0x%08lX"; reported by the Apple-driver path only.
    std::optional<std::string> revisionid;
    // Name from the codec name table, "Unknown Codec" or "NULL Codec".
    std::string model;
    // The kernel driver that holds the controller ("snd_hda_intel"), for a codec the kernel's
    // HD Audio driver describes; "unknown" where the controller's sysfs folder names none.
    std::optional<std::string> driver;
    // The codec has a modem function group and no audio function group: a run is never for it.
    bool modem = false;

    bool operator==(const CodecRecord&) const = default;
};

// Codecs by the key form of their codec ID ("0x10EC0892"). One record per codec ID; the keys
// come in sorted order, so the codec a report describes does not depend on the order in which
// the machine lists its devices.
using CodecList = std::map<std::string, CodecRecord>;

// The key form of a codec ID: "0x" and 8 upper-case hex digits.
std::string codecKey(std::uint32_t codecId);

// A record for a codec on the given controller; the revision is given by the Apple-driver path.
CodecRecord codecRecord(const pciDevice& controller, std::string model,
                        std::optional<std::uint32_t> revision = std::nullopt);

}  // namespace qv::hardware
