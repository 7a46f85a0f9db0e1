#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace qv::files {

// The name of a folder of this process: prefix, the process ID, then "-" (mkdtemp's pattern
// follows).
std::string folderNameOfThisProcess(const std::string& prefix);

// Calls found with each folder in parent named prefix, a process ID and "-" whose process no
// longer exists, and that ID.
void forEachAbandonedFolder(const std::filesystem::path& parent, const std::string& prefix,
                            const std::function<void(const std::filesystem::path&, long)>& found);

// Removes the folders in parent named prefix, a process ID and "-" whose process no longer
// exists: what a process that was killed left behind. Those of running processes are kept.
void removeAbandonedFolders(const std::filesystem::path& parent, const std::string& prefix);

}  // namespace qv::files
