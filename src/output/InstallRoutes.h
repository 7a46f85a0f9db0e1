#pragma once

#include <string>

// How each output of a run is installed, by macOS version, as far as it is known: the steps
// where a route is known to work, "not known to work" where it is not. Each text is lines:
// paragraphs, and commands marked by a leading "$ " (shown on lines of their own).
namespace qv::output {

// The whole patched AppleHDA.kext at bundleFolder (relative to the output root), made from the
// driver of that version.
std::string wholeBundleRoutes(const std::string& driverVersion, const std::string& bundleFolder);

// The dummy kext at dummyFolder (relative to the output root), whose executable is a link, with
// the boot loader whose patches it needs; and how to carry it to the Mac with its link.
std::string dummyKextRoutes(const std::string& dummyFolder, const std::string& bootLoaderPatches);

// What OpenCore's configuration gives on each version.
std::string openCoreRoutes();

// What Clover's configuration gives on each version.
std::string cloverRoutes();

// Where the compiled DSDT goes for each boot loader the run wrote files for, and OpenCore's
// ACPI → Add entry that loads it.
std::string dsdtPlacement(bool clover, bool openCore);

}  // namespace qv::output
