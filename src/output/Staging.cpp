#include "output/Staging.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

#include "platform/AbandonedFolders.h"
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
            files::discard(setAsidePath(destination));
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
                files::discard(setAsidePath(root_ / placed.item));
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

// The journal of a move, in the staging folder: one line per staged item ("+ item" when it
// replaces one, "- item" when it is new) and per folder the move makes ("d folder"), written
// before the first item moves; "committed" is added once every item is in place. A process
// killed in the middle of a move leaves it for the next run to finish or undo the move.
const char* const kJournal = ".moves";

std::string journalText(const fs::path& root, const std::vector<fs::path>& items) {
    std::string text;
    std::vector<fs::path> folders;
    std::error_code ec;
    for (const fs::path& item : items) {
        fs::path folder = root;
        for (auto part = item.begin(); part != item.end(); ++part) {
            if (!fs::exists(fs::symlink_status(folder, ec)) &&
                std::find(folders.begin(), folders.end(), folder) == folders.end()) {
                folders.push_back(folder);
                text += "d " + folder.string() + "\n";
            }
            folder /= *part;
        }
        text +=
            (fs::exists(fs::symlink_status(root / item, ec)) ? "+ " : "- ") + item.string() + "\n";
    }
    return text;
}

// Finishes the move a killed process left: removes what it set aside when every item was in
// place, or else puts back what it replaced and removes what it had moved in and the folders
// it made. Then removes the staging folder.
void recoverMove(const fs::path& staging, const fs::path& root, const std::string& pid) {
    if (const auto bytes = files::readBytes(staging / kJournal)) {
        const std::string journal(bytes->begin(), bytes->end());
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < journal.size();) {
            const std::size_t end = std::min(journal.find('\n', at), journal.size());
            lines.push_back(journal.substr(at, end - at));
            at = end + 1;
        }
        const bool committed = !lines.empty() && lines.back() == "committed";
        std::error_code ec;
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            if (line->size() < 3 || (*line)[1] != ' ') {
                continue;
            }
            const fs::path named = line->substr(2);
            const fs::path destination = root / named;
            const fs::path aside =
                destination.parent_path() / ("." + destination.filename().string() + ".old." + pid);
            if ((*line)[0] == 'd') {
                if (!committed) {
                    fs::remove(named, ec);
                }
            } else if (committed) {
                files::discard(aside);
            } else if (fs::exists(fs::symlink_status(aside, ec))) {
                files::discard(destination);
                fs::rename(aside, destination, ec);
            } else if ((*line)[0] == '-' && !fs::exists(fs::symlink_status(staging / named, ec))) {
                files::discard(destination);
            }
        }
    }
    files::discard(staging);
}

// Staging folders in parent named with prefix whose run's process no longer exists (runs that
// were killed): each move they were in is finished or undone and they are removed. Those of
// running processes are kept.
void recoverAbandonedStagingFolders(const fs::path& parent, const std::string& prefix,
                                    const fs::path& root) {
    files::forEachAbandonedFolder(parent, prefix, [&](const fs::path& staging, long pid) {
        recoverMove(staging, root, std::to_string(pid));
    });
}

// The output root without a trailing separator ("OstrelAudio/" is the folder OstrelAudio).
fs::path rootFolder(const fs::path& outputRoot) {
    return outputRoot.has_filename() ? outputRoot : outputRoot.parent_path();
}

// Where the staging folders of an output root are made: beside it, so that moving out of them
// is a rename on one file system, or inside it when it is a mount point or its parent cannot be
// written (a folder an administrator gave the user).
fs::path stagingParent(const fs::path& root) {
    std::error_code ec;
    const bool inside = fs::is_directory(root, ec) &&
                        (isMountPoint(root) || ::access(root.parent_path().c_str(), W_OK) != 0);
    return inside ? root : root.parent_path();
}

std::string stagingPrefix(const fs::path& root) {
    return "." + root.filename().string() + ".staging-";
}

}  // namespace

OutputFolderHold::OutputFolderHold(OutputFolderHold&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

OutputFolderHold& OutputFolderHold::operator=(OutputFolderHold&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

OutputFolderHold::~OutputFolderHold() {
    if (fd_ >= 0) {
        ::close(fd_);  // lets go of the lock
    }
}

namespace {

// The folder that holds the output folder, open for its lock: it exists for as long as any run
// stages there, and every run into the output folder names it alike (the output folder itself
// may not exist yet, or be replaced). -1 when it does not exist.
int openHolder(const fs::path& outputRoot) {
    const fs::path holder = rootFolder(outputRoot).parent_path();
    return ::open(holder.empty() ? "." : holder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// flock(fd, operation), again when a signal interrupts it; true when it holds the lock or the
// file system has no locks, false when another holds it (LOCK_NB).
bool lockHolder(int fd, int operation) {
    int locked = 0;
    do {
        locked = ::flock(fd, operation);
    } while (locked != 0 && errno == EINTR);
    return locked == 0 || errno != EWOULDBLOCK;
}

}  // namespace

OutputFolderHold holdOutputFolder(const fs::path& outputRoot) {
    const int fd = openHolder(outputRoot);
    if (fd < 0) {
        return OutputFolderHold();
    }
    lockHolder(fd, LOCK_EX);
    return OutputFolderHold(fd);
}

std::optional<OutputFolderHold> tryToHoldOutputFolder(const fs::path& outputRoot) {
    const int fd = openHolder(outputRoot);
    if (fd < 0) {
        return OutputFolderHold();
    }
    if (!lockHolder(fd, LOCK_EX | LOCK_NB)) {
        ::close(fd);
        return std::nullopt;
    }
    return OutputFolderHold(fd);
}

void recoverAbandonedRuns(const fs::path& outputRoot, const OutputFolderHold& /*held*/) {
    const fs::path root = rootFolder(outputRoot);
    for (const fs::path& parent : {root.parent_path(), root}) {
        recoverAbandonedStagingFolders(parent, stagingPrefix(root), root);
    }
}

void recoverAbandonedRuns(const fs::path& outputRoot) {
    if (const auto held = tryToHoldOutputFolder(outputRoot)) {
        recoverAbandonedRuns(outputRoot, *held);
    }
}

Result<fs::path> makeStagingFolder(const fs::path& outputRoot) {
    const fs::path root = rootFolder(outputRoot);
    const fs::path parent = stagingParent(root);
    if (auto made = files::createFolder(parent, true); !made) {
        return Error{made.error()};
    }
    recoverAbandonedRuns(root);
    std::string pattern =
        (parent / (stagingPrefix(root) + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return Error{std::generic_category().message(errno)};
    }
    return fs::path(pattern);
}

Status moveStagedOutputs(const StagedOutputs& staged, const fs::path& outputRoot,
                         const OutputFolderHold& /*held*/) {
    const fs::path root = rootFolder(outputRoot);
    const std::string journal = journalText(root, staged.items);
    const Status written = files::writeTextAtomically(staged.folder / kJournal, journal);
    if (!written) {
        files::discard(staged.folder);
        return Status(
            Error{"Error moving the outputs into " + root.string() + ": " + written.error()});
    }
    Move move(staged.folder, root);
    for (const fs::path& item : staged.items) {
        if (auto put = move.put(item); !put) {
            move.undo();
            files::discard(staged.folder);
            return put;
        }
    }
    // Past this line a killed move is finished, not undone.
    static_cast<void>(
        files::writeTextAtomically(staged.folder / kJournal, journal + "committed\n"));
    move.finish();
    files::discard(staged.folder);
    return success();
}

}  // namespace qv::output
