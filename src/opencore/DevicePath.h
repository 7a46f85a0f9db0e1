#pragma once

#include <string_view>

// UEFI device paths in text form, as OpenCore's DeviceProperties names a PCI device:
// "PciRoot(0x0)/Pci(0x1f,0x3)", one Pci(device,function) per bridge on the way down and one
// for the device itself.
namespace qv::opencore {

// Whether text is such a path: PciRoot(0x<hex>) and at least one Pci(0x<device>,0x<function>),
// hexadecimal in either letter case, device at most 0x1f and function at most 0x7, nothing
// else (no spaces).
bool isDevicePath(std::string_view text);

// Paths name the same device whatever the letter case of their hex digits and names.
bool sameDevicePath(std::string_view a, std::string_view b);

}  // namespace qv::opencore
