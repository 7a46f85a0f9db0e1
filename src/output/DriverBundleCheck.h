#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Whether a driver bundle can be patched at all, checked before a run says anything is made:
// macOS 13 and later keep the driver's executable only inside the kernel collections, so the
// AppleHDA.kext on their disk has none.
namespace qv::output {

// The words refusing a bundle without its executable (none named, or the named file missing),
// pointing to the copy of a Kernel Debug Kit; nothing when the executable is there, or when
// there is no bundle folder or no readable description at all (those have words of their own).
std::optional<std::string> missingExecutableProblem(const std::filesystem::path& bundle);

// Where a driver bundle to patch comes from.
inline constexpr const char* kDriverBundleSources =
    "A driver bundle to patch is a copy of /System/Library/Extensions/AppleHDA.kext from macOS 12 "
    "or earlier, or, for a later macOS, the AppleHDA.kext of its Kernel Debug Kit "
    "(/Library/Developer/KDKs/<kit>.kdk/System/Library/Extensions/AppleHDA.kext).";

// The words refusing what the user gives as a driver bundle, checked as it is given: no folder,
// no readable Contents/Info.plist, or no executable; nothing for one that can be patched, or for
// a path where nothing is (the run says so in words of its own).
std::optional<std::string> driverBundleProblem(const std::filesystem::path& bundle);

}  // namespace qv::output
