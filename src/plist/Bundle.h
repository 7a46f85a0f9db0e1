#pragma once

#include <filesystem>
#include <optional>

namespace qv::plist {

// The executable of a bundle: Contents/MacOS/<CFBundleExecutable of Contents/Info.plist>;
// nullopt when the bundle names none.
std::optional<std::filesystem::path> bundleExecutablePath(const std::filesystem::path& bundle);

}  // namespace qv::plist
