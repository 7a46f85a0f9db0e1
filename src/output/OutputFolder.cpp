/*
 * Maps a run's result items to folders below the output root, and puts items there so that an
 * existing item is replaced only after its successor is complete. Names are flattened into single
 * path components. Items arrive under hidden temporary names tagged with the process id. The old
 * item is renamed aside and deleted only once the new one has taken its name.
 */
#include "output/OutputFolder.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "platform/Files.h"

namespace qv::output {

namespace fs = std::filesystem;

namespace {

// Example: a version "10.13/../x" becomes "10.13_.._x", a single component, and ".." alone becomes
// "__", keeping its length.
std::string folderName(std::string name) {
    std::replace(name.begin(), name.end(), '/', '_');
    if (name == "." || name == "..") {
        name.assign(name.size(), '_');
    }
    return name;
}

// Puts source at incoming: renamed for a move where it can be, copied otherwise; a move across
// file systems removes the source once its copy is complete.
Status bringIn(const fs::path& source, const fs::path& incoming, Transfer transfer) {
    if (transfer == Transfer::Copy) {
        return files::copyItem(source, incoming);
    }
    std::error_code ec;
    fs::rename(source, incoming, ec);
    // Any outcome but a cross-device failure is final: success, or an error such as a missing
    // source, is reported without trying a copy.
    if (ec != std::errc::cross_device_link) {
        return ec ? Status(Error{ec.message()}) : success();
    }
    Status copied = files::copyItem(source, incoming);
    if (copied) {
        // The source is removed only after a complete copy; if the copy fails, the source stays
        // where it was.
        files::discard(source);
    }
    return copied;
}

}  // namespace

fs::path OutputFolder::versionFolder() const {
    return root / folderName(targetId) / folderName(driverVersion);
}

fs::path OutputFolder::destinationFor(const std::string& name, bool clover) const {
    if (clover && (name == "aDummyHDA.kext" || name == "config.plist")) {
        return versionFolder() / "Clover";
    }
    if (name == "AppleHDA.kext") {
        return versionFolder() / "full Patched AppleHDA";
    }
    if (name == "HDEF_Patch.txt" || name == "system_IRQ.txt") {
        return versionFolder() / "DSDT Patches";
    }
    return versionFolder();
}

Status installItem(const fs::path& source, const fs::path& root, const fs::path& relative,
                   Transfer transfer) {
    const std::string name = source.filename().string();
    const fs::path folder = relative.empty() ? root : root / relative;
    const fs::path destination = folder / name;
    auto failure = [&](const std::string& reason) {
        return Status(Error{"Error copying " + name + " to " + folder.string() + ": " + reason});
    };
    if (auto made = files::createFolderWithin(root, folder); !made) {
        return failure(made.error());
    }
    // The process id in the suffix keeps two processes that install the same name into one folder
    // from sharing temporary names; pid 4242 gives ".AppleHDA.kext.new.4242".
    const std::string suffix = "." + std::to_string(::getpid());
    const fs::path incoming = folder / ("." + name + ".new" + suffix);
    const fs::path previous = folder / ("." + name + ".old" + suffix);
    // Removes a leftover temporary item of the same name, left by an earlier failed attempt under
    // this pid.
    files::discard(incoming);
    if (auto brought = bringIn(source, incoming, transfer); !brought) {
        files::discard(incoming);
        return failure(brought.error());
    }
    std::error_code ec;
    const bool hadPrevious = files::exists(destination);
    if (hadPrevious) {
        files::discard(previous);
        fs::rename(destination, previous, ec);
        if (ec) {
            files::discard(incoming);
            return failure(ec.message());
        }
    }
    fs::rename(incoming, destination, ec);
    if (ec) {
        std::error_code restore;
        if (hadPrevious) {
            // The restore's own error is not reported; the caller sees the failure of the rename
            // that put the new item in place.
            fs::rename(previous, destination, restore);
        }
        files::discard(incoming);
        return failure(ec.message());
    }
    if (hadPrevious) {
        files::discard(previous);
    }
    return success();
}

}  // namespace qv::output
