#pragma once

#include "plist/Value.h"

// Which boot loader a configuration is for, told by its top-level sections.
namespace qv::opencore {

enum class ConfigKind { OpenCore, Clover, Unknown };

// OpenCore's sections are ACPI, Booter, DeviceProperties, Kernel, Misc, NVRAM, PlatformInfo and
// UEFI; Clover's include Boot, KernelAndKextPatches, SystemParameters, Devices and GUI. ACPI is
// both loaders' and comment keys ("#...") are neither's, so they decide nothing. A
// configuration with sections of only one loader is that loader's; with none or both it is
// Unknown.
ConfigKind configKind(const plist::Dictionary& config);

// Whether the configuration has at least one of Clover's own sections (ACPI is not one).
bool hasCloverSection(const plist::Dictionary& config);

}  // namespace qv::opencore
