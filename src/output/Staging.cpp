#include "output/Staging.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/Files.h"

namespace qv::output {

namespace fs = std::filesystem;

namespace {

// True when path is a folder on another file system than its parent (a mount point).
bool isMountPoint(const fs::path& path) {
    struct stat own {};
    struct stat parent {};
    return ::stat(path.c_str(), &own) == 0 && ::stat(path.parent_path().c_str(), &parent) == 0 &&
           own.st_dev != parent.st_dev;
}

// Where an item that is replaced waits until every staged item is in place.
fs::path setAsidePath(const fs::path& item) {
    return item.parent_path() /
           ("." + item.filename().string() + ".old." + std::to_string(::getpid()));
}

// The move of the staged items, with what it has done so far so that it can be undone.
class Move {
  public:
    Move(const fs::path& staging, const fs::path& root) : staging_(staging), root_(root) {}

    Status put(const fs::path& item) {
        const fs::path destination = root_ / item;
        if (auto made = makeFolders(item.parent_path()); !made) {
            return made;
        }
        std::error_code ec;
        const bool hadPrevious = fs::exists(fs::symlink_status(destination, ec));
        if (hadPrevious) {
            files::removeItem(setAsidePath(destination));
            fs::rename(destination, setAsidePath(destination), ec);
            if (ec) {
                return failure(destination, ec);
            }
        }
        fs::rename(staging_ / item, destination, ec);
        if (ec) {
            std::error_code restore;
            if (hadPrevious) {
                fs::rename(setAsidePath(destination), destination, restore);
            }
            return failure(destination, ec);
        }
        placed_.push_back({item, hadPrevious});
        return success();
    }

    // Puts everything back as it was before the move.
    void undo() {
        std::error_code ec;
        for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
            const fs::path destination = root_ / it->item;
            fs::rename(destination, staging_ / it->item, ec);
            if (it->hadPrevious) {
                fs::rename(setAsidePath(destination), destination, ec);
            }
        }
        for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) {
            fs::remove(*it, ec);
        }
    }

    // Removes the items that were replaced, once every staged item is in place.
    void finish() {
        for (const Placed& placed : placed_) {
            if (placed.hadPrevious) {
                files::removeItem(setAsidePath(root_ / placed.item));
            }
        }
    }

  private:
    struct Placed {
        fs::path item;
        bool hadPrevious;
    };

    // Makes the output root and the folders of relative below it that are missing.
    Status makeFolders(const fs::path& relative) {
        fs::path folder = root_;
        std::error_code ec;
        for (auto part = relative.begin();; ++part) {
            if (!fs::is_directory(folder, ec)) {
                if (fs::exists(fs::symlink_status(folder, ec))) {
                    return Status(Error{"Error moving the outputs into " + root_.string() + ": " +
                                        folder.string() + " is not a folder"});
                }
                fs::create_directory(folder, ec);
                if (ec) {
                    return failure(folder, ec);
                }
                madeFolders_.push_back(folder);
            }
            if (part == relative.end()) {
                return success();
            }
            folder /= *part;
        }
    }

    Status failure(const fs::path& at, const std::error_code& ec) const {
        return Status(Error{"Error moving the outputs into " + root_.string() + ": " + at.string() +
                            ": " + ec.message()});
    }

    fs::path staging_;
    fs::path root_;
    std::vector<Placed> placed_;
    std::vector<fs::path> madeFolders_;
};

// Removes the staging folders in parent named with prefix whose run's process no longer
// exists: what a run that was killed left behind. Those of running processes are kept.
void removeAbandonedStagingFolders(const fs::path& parent, const std::string& prefix) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(parent, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !entry.is_directory(ec) || entry.is_symlink(ec)) {
            continue;
        }
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid > 0 && *end == '-' && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            files::removeItem(entry.path());
        }
    }
}

}  // namespace

Result<fs::path> makeStagingFolder(const fs::path& outputRoot) {
    // "OstrelAudio/" is the folder OstrelAudio.
    const fs::path root = outputRoot.has_filename() ? outputRoot : outputRoot.parent_path();
    const fs::path parent = isMountPoint(root) ? root : root.parent_path();
    if (auto made = files::createFolder(parent, true); !made) {
        return Error{made.error()};
    }
    const std::string prefix = "." + root.filename().string() + ".staging-";
    removeAbandonedStagingFolders(parent, prefix);
    std::string pattern = (parent / (prefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return Error{std::generic_category().message(errno)};
    }
    return fs::path(pattern);
}

Status moveStagedOutputs(const StagedOutputs& staged, const fs::path& outputRoot) {
    Move move(staged.folder, outputRoot);
    for (const fs::path& item : staged.items) {
        if (auto put = move.put(item); !put) {
            move.undo();
            files::removeItem(staged.folder);
            return put;
        }
    }
    move.finish();
    files::removeItem(staged.folder);
    return success();
}

}  // namespace qv::output
