/*
 * Tests writability by really making and then removing a temporary folder in the output folder.
 * When the output folder does not exist yet, the test runs in its nearest existing ancestor
 * instead, and any failure becomes a message.
 */
#include "output/WritableFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace qv::output {

namespace fs = std::filesystem;

std::optional<std::string> outputFolderWriteProblem(const fs::path& outputRoot) {
    fs::path folder = fs::absolute(outputRoot).lexically_normal();
    std::error_code ec;
    // Climbs until something exists or the root is reached; symlink_status makes a dangling link
    // count as existing. For a missing /x/OstrelAudio under an existing /x, the probe goes to /x.
    while (!fs::exists(fs::symlink_status(folder, ec)) && folder.has_relative_path()) {
        folder = folder.parent_path();
    }
    const std::string named = "The output folder " + outputRoot.string();
    const bool itself = folder == fs::absolute(outputRoot).lexically_normal();
    if (!fs::is_directory(folder, ec)) {
        return itself ? named + " is not a folder"
                      : named + " cannot be made: " + folder.string() + " is not a folder";
    }
    // What the run does first there: make a folder.
    std::string probe = (folder / ".quorvane-write-check-XXXXXX").string();
    if (::mkdtemp(probe.data()) == nullptr) {
        // errno is read at once, before other calls can change it.
        const std::string why = std::generic_category().message(errno);
        return itself ? named + " cannot be written: " + why
                      : named + " cannot be made in " + folder.string() + ": " + why;
    }
    ::rmdir(probe.c_str());
    return std::nullopt;
}

}  // namespace qv::output
