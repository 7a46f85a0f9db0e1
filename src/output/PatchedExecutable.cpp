/*
 * Replaces a bundle's executable with patched bytes. A plain file is rewritten in place; anything
 * else at that path, such as a link, is replaced by a new file that takes the permissions of what
 * the path led to.
 */
#include "output/PatchedExecutable.h"
#include "plist/Bundle.h"

#include <system_error>

#include "platform/Files.h"

namespace qv::output {

namespace fs = std::filesystem;

Status writePatchedExecutable(const fs::path& bundle, const plist::Data& bytes) {
    const fs::path executable =
        plist::bundleExecutablePath(bundle).value_or(bundle / "Contents/MacOS/AppleHDA");
    std::error_code ec;
    // symlink_status does not follow links, so a link takes the second branch even when it leads
    // to a regular file.
    if (fs::is_regular_file(fs::symlink_status(executable, ec))) {
        return files::rewriteInPlace(executable, bytes);
    }
    // fs::status follows the link. If it fails, for example when nothing is there, ec stays set
    // and the permissions are not reapplied.
    const auto permissions = fs::status(executable, ec).permissions();
    if (auto written = files::writeBytesAtomically(executable, bytes, files::Durability::Unsynced);
        !written) {
        return written;
    }
    if (!ec) {
        fs::permissions(executable, permissions, ec);
    }
    return success();
}

}  // namespace qv::output
