#pragma once

#include <filesystem>
#include <optional>

#include "platform/Result.h"
#include "plist/Value.h"

// File operations the controller uses, on std::filesystem. None throws.
namespace qv::files {

namespace fs = std::filesystem;

// True when something (file, folder or link, even a dangling one) is at path.
bool exists(const fs::path& path);
bool isDirectory(const fs::path& path);
// Creates a folder; with intermediates, missing parents too and an existing folder is fine.
Status createFolder(const fs::path& path, bool withIntermediates);
// Removes a file, link or whole folder tree; a link is removed, never followed.
Status removeItem(const fs::path& path);
// Copies a file or folder tree to a destination that must not exist yet; symbolic links are
// copied as links.
Status copyItem(const fs::path& source, const fs::path& destination);
Status createSymbolicLink(const fs::path& link, const fs::path& target);

Result<plist::Data> readBytes(const fs::path& path);
// Writes atomically: a temporary file in the same folder, flushed, renamed over the target.
Status writeBytesAtomically(const fs::path& path, const plist::Data& bytes);
Status writeTextAtomically(const fs::path& path, std::string_view text);

// The executable of a bundle: Contents/MacOS/<CFBundleExecutable of Contents/Info.plist>;
// nullopt when the bundle names none.
std::optional<fs::path> bundleExecutablePath(const fs::path& bundle);

}  // namespace qv::files
