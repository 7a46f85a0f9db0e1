#pragma once

#include <string_view>

// UEFI device paths in text form, as OpenCore's DeviceProperties names a PCI device:
// "PciRoot(0x0)/Pci(0x1f,0x3)", one Pci(device,function) per bridge on the way down and one
// for the device itself.
namespace qv::opencore {

// Whether text is such a path: PciRoot(0x<hex>) and at least one Pci(0x<device>,0x<function>),
// hexadecimal in either letter case and with any leading zeros, root at most 0xffffffff, device
// at most 0x1f and function at most 0x7, nothing else (no spaces).
bool isDevicePath(std::string_view text);

// Whether two texts name the same device. Paths compare by their numbers, so letter case and
// leading zeros do not matter ("PciRoot(0x00)/Pci(0x1B,0x00)" is "PciRoot(0x0)/Pci(0x1b,0x0)");
// texts that are not paths compare as texts, letter case aside.
bool sameDevicePath(std::string_view a, std::string_view b);

}  // namespace qv::opencore
