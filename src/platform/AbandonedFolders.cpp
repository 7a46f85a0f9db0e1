/*
 * Finds folders in a parent whose names are a prefix, a process ID and "-" and whose process no
 * longer exists, so that what a killed process left behind can be removed. folderNameOfThisProcess
 * gives the start of such a name for this process, forEachAbandonedFolder reports each abandoned
 * one, and removeAbandonedFolders discards them.
 */
#include "platform/AbandonedFolders.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/Files.h"

namespace qv::files {

std::string folderNameOfThisProcess(const std::string& prefix) {
    return prefix + std::to_string(::getpid()) + "-";
}

void forEachAbandonedFolder(const std::filesystem::path& parent, const std::string& prefix,
                            const std::function<void(const std::filesystem::path&, long)>& found) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(parent, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !entry.is_directory(ec) || entry.is_symlink(ec)) {
            continue;
        }
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        // For "qv-123-x" with prefix "qv-", strtol reads 123 and stops at "-". Signal 0 sends
        // nothing: ESRCH means no such process, while EPERM (a live process of another user) keeps
        // the folder.
        if (pid > 0 && *end == '-' && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            found(entry.path(), pid);
        }
    }
}

void removeAbandonedFolders(const std::filesystem::path& parent, const std::string& prefix) {
    forEachAbandonedFolder(parent, prefix,
                           [](const std::filesystem::path& folder, long) { discard(folder); });
}

}  // namespace qv::files
