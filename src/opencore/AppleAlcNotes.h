#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "plist/Value.h"

// What may still keep AppleALC's layout from an OpenCore configuration set up for the AppleALC
// route, which the copy leaves to the user.
namespace qv::opencore {

// One sentence each, for a yellow line:
// - NVRAM → Delete → 7C436110-AB2A-4BBB-A880-FE41995C9F82 does not list boot-args: OpenCore
//   writes NVRAM → Add's boot-args only where NVRAM holds none, so an alcid= stored by an earlier
//   boot survives;
// - AppleALC.kext and AppleALCU.kext both enabled in Kernel → Add;
// - for a configuration in an EFI/OC folder (configFolder, the folder the file is in), each
//   enabled Kernel → Add entry of Lilu.kext or AppleALC.kext whose kext is not in its Kexts
//   folder.
std::vector<std::string> appleAlcNotes(const plist::Dictionary& config,
                                       const std::optional<std::filesystem::path>& configFolder);

}  // namespace qv::opencore
