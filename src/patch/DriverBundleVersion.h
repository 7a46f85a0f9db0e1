#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "patch/DriverVersion.h"
#include "platform/Console.h"

// The version of a driver bundle, read from its Contents/Info.plist.
namespace qv::patch {

struct DriverBundleVersion {
    // "CFBundleVersion", the version shown; "(null)" when the bundle has none.
    std::string bundleVersion;
    // The rule for "CFBundleShortVersionString", the version compared; nullopt when none holds.
    std::optional<DriverVersionRule> rule;
};

// Reads Contents/Info.plist of the driver bundle and logs "AppleHDA version: ..."; nullopt
// (nothing logged) when it cannot be read or has no "CFBundleShortVersionString".
std::optional<DriverBundleVersion> readDriverVersion(const std::filesystem::path& bundle,
                                                     Console& console);

}  // namespace qv::patch
