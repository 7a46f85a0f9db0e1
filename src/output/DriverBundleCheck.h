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

}  // namespace qv::output
