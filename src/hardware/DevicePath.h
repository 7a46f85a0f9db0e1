#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// Where a PCI device sits, as a UEFI device path in text form: the PCI root bridge, then one
// Pci(device,function) per bridge on the way down and one for the device itself, all in
// hexadecimal ("PciRoot(0x0)/Pci(0x1c,0x4)/Pci(0x0,0x0)").
namespace qv::hardware {

// The path of the PCI device of a sysfs device folder, or of a link to one (as in
// bus/pci/devices). The root bridge's number is its firmware's UID (firmware_node/uid of the
// sysfs root bridge folder "pci<segment>:<bus>"), else its bus number. Nothing when the folder
// does not lie below a PCI root bridge.
std::optional<std::string> pciDevicePath(const std::filesystem::path& deviceFolder);

// The path of the machine's HD Audio controller: the controller of the codec given (the codec
// a run is for), else of the first codec a run can be for (not a modem, not of a graphics, chipset
// or HDMI vendor), else the first HD Audio controller that is not a graphics card's. Nothing when
// there is none.
std::optional<std::string> audioControllerDevicePath(const std::filesystem::path& sysfsRoot,
                                                     std::optional<std::uint32_t> codecId);

}  // namespace qv::hardware
