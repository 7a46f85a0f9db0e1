#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "plist/Value.h"

// A user whose configuration loads AppleALC has two routes: AppleALC with a layout, or the
// patched driver with AppleALC off. What each serves, by macOS version, agrees with the
// install routes (InstallRoutes.h).
namespace qv::output {

// Whether the configuration makes AppleALC load: an enabled Kernel → Add entry of it (OpenCore),
// or AppleALC.kext in the kexts folders beside the configuration's file (Clover).
bool loadsAppleAlc(const plist::Dictionary& config,
                   const std::optional<std::filesystem::path>& configFile);

// The two routes, one line each, with the macOS versions each serves.
std::string appleAlcRouteLine();
std::string patchedDriverRouteLine();

// The command line's rule for such a configuration: the run takes the patched driver's route and
// switches AppleALC off in the merged copy, and how to take the other route.
std::string patchedDriverRuleLine();

}  // namespace qv::output
