#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// Who made the machine a codec sits in, as its firmware's DMI tables say: the names a layout made
// for that machine is likely to carry in its comments.
namespace qv::hardware {

struct BoardIdentity {
    // "Manufacturer" and "Product Name" of the system ("Micro-Star International Co., Ltd.",
    // "GE73 7RE"); the board's vendor and name ("Micro-Star International Co., Ltd.",
    // "MS-17C1"). Empty where unknown or a firmware placeholder ("To Be Filled By O.E.M.").
    std::string systemVendor;
    std::string productName;
    // "Product Version", where some makers put the model's name ("ThinkPad T440p").
    std::string productVersion;
    std::string boardVendor;
    std::string boardName;
    // The PCI vendor ID of the codec's subsystem ("Subsystem Id: 0x14621234" → 0x1462): the
    // maker, when nothing else names it.
    std::optional<std::uint16_t> subsystemVendor;

    bool named() const {
        return !systemVendor.empty() || !productName.empty() || !productVersion.empty() ||
               !boardVendor.empty() || !boardName.empty();
    }
};

// A DMI text as firmware fills it, trimmed; empty for the placeholders firmware leaves in it.
std::string dmiText(std::string text);

// This machine's DMI names from a sysfs tree ("/sys" in use): class/dmi/id/sys_vendor,
// product_name, product_version, board_vendor, board_name. Empty names where a file is missing.
BoardIdentity readDmiIdentity(const std::filesystem::path& sysfsRoot);

}  // namespace qv::hardware
