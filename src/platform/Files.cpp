#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <system_error>

namespace qv::files {

namespace {

Error failure(const fs::path& path, const std::error_code& ec) {
    return Error{path.string() + ": " + ec.message()};
}

Error failure(const fs::path& path, int err) {
    return failure(path, std::error_code(err, std::generic_category()));
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }
    int get() const { return fd_; }
    // Hands the descriptor over: it is no longer closed here.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now; false when the close itself reported an error (a late write failure).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

  private:
    int fd_;
};

// Creates a new file beside `target` with a random name, so that a rename moves it over the
// target within one file system. The mode 0666 is narrowed by the umask as for any new file.
std::pair<int, fs::path> createTemporaryBeside(const fs::path& target) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
        fs::path candidate = folder / ("." + target.filename().string() + "." + suffix + ".tmp");
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return {fd, candidate};
        }
    }
    return {-1, fs::path()};
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void syncFolder(const fs::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// True when a link with this target, in a folder `depth` levels below the top of a copied tree,
// points inside that tree on its own: a relative target in normal form (any ".." come first, and
// the folders they climb are real folders of the tree) that climbs no higher than the top.
bool staysInside(const fs::path& target, int depth) {
    if (target.empty() || !target.is_relative() || target != target.lexically_normal()) {
        return false;
    }
    const auto climbs = std::count(target.begin(), target.end(), fs::path(".."));
    return climbs <= depth;
}

// What links in a self-contained copy may bring in from outside the tree: far more than a
// driver bundle holds, far less than a link to a home or root folder would.
constexpr std::size_t kMaxLinkedItems = 10'000;
constexpr std::uintmax_t kMaxLinkedBytes = std::uintmax_t{1} << 30;

// One copy of a file or folder tree. Plainly, links are copied as links. Self-contained, the
// copy refers to nothing outside itself: a link is kept only when it stays inside the tree on
// its own (staysInside); any other is copied as what it leads to, and inside what a link led
// to every link is followed too, each folder at most once, so a loop of links ends; what links
// bring in is bounded (kMaxLinkedItems, kMaxLinkedBytes).
class TreeCopy {
  public:
    explicit TreeCopy(bool selfContained) : selfContained_(selfContained) {}

    // `depth`: how many folders the destination lies below the top of the copy.
    Status copy(const fs::path& source, const fs::path& destination, int depth,
                bool reachedThroughLink) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(source, ec);
        if (ec) {
            return failure(source, ec);
        }
        if (reachedThroughLink) {
            if (auto within = countLinked(source, status); !within) {
                return within;
            }
        }
        switch (status.type()) {
            case fs::file_type::symlink: {
                const fs::path target = fs::read_symlink(source, ec);
                if (ec) {
                    break;
                }
                if (!selfContained_ || (!reachedThroughLink && staysInside(target, depth - 1))) {
                    fs::create_symlink(target, destination, ec);
                    break;
                }
                const fs::path resolved = fs::canonical(source, ec);
                if (ec) {
                    return Error{source.string() + ": a link that leads nowhere (" + ec.message() +
                                 "), so not copied"};
                }
                return copy(resolved, destination, depth, true);
            }
            case fs::file_type::regular:
                fs::copy_file(source, destination, fs::copy_options::none, ec);
                break;
            case fs::file_type::directory: {
                if (reachedThroughLink && !followedFolders_.insert(source).second) {
                    return Error{source.string() +
                                 ": a folder reached twice through links, so not copied"};
                }
                fs::create_directory(destination, ec);
                if (ec) {
                    break;
                }
                for (fs::directory_iterator it(source, ec), end; !ec && it != end;
                     it.increment(ec)) {
                    const fs::path name = it->path().filename();
                    if (auto s =
                            copy(source / name, destination / name, depth + 1, reachedThroughLink);
                        !s) {
                        return s;
                    }
                }
                if (!ec) {
                    fs::permissions(destination, status.permissions(), ec);
                }
                break;
            }
            default:
                return Error{source.string() + ": not a file, folder or link, so not copied"};
        }
        if (ec) {
            return Error{"cannot copy " + source.string() + " to " + destination.string() + ": " +
                         ec.message()};
        }
        return success();
    }

  private:
    Status countLinked(const fs::path& source, const fs::file_status& status) {
        std::error_code ec;
        if (status.type() == fs::file_type::regular) {
            linkedBytes_ += fs::file_size(source, ec);
        }
        if (++linkedItems_ > kMaxLinkedItems || linkedBytes_ > kMaxLinkedBytes) {
            return Error{source.string() +
                         ": links in the bundle lead to more than it could hold, so not copied"};
        }
        return success();
    }

    bool selfContained_;
    std::set<fs::path> followedFolders_;
    std::size_t linkedItems_ = 0;
    std::uintmax_t linkedBytes_ = 0;
};

// True when `path` is `folder` or lies below it, once links and dot components are resolved.
bool isInside(const fs::path& path, const fs::path& folder) {
    std::error_code pathError;
    std::error_code folderError;
    const fs::path p = fs::weakly_canonical(path, pathError);
    fs::path f = fs::weakly_canonical(folder, folderError);
    if (pathError || folderError) {
        return false;
    }
    if (f.filename().empty()) {
        f = f.parent_path();
    }
    return std::mismatch(f.begin(), f.end(), p.begin(), p.end()).first == f.end();
}

// An open regular file and its size when opened.
struct RegularFile {
    int fd;
    std::uintmax_t size;
};

// Opens path with the flags; a folder, a pipe, a device or anything else that is not a regular
// file is refused, naming it.
Result<RegularFile> openRegularFile(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return failure(path, errno);
    }
    FileDescriptor file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return failure(path, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return failure(path, EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        return Error{path.string() + ": not a regular file"};
    }
    return RegularFile{file.release(), static_cast<std::uintmax_t>(info.st_size)};
}

}  // namespace

bool exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool isDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

Status createFolder(const fs::path& path, bool withIntermediates) {
    std::error_code ec;
    if (withIntermediates) {
        fs::create_directories(path, ec);
        if (!ec && !fs::is_directory(path, ec)) {
            return failure(path, std::make_error_code(std::errc::not_a_directory));
        }
    } else if (!fs::create_directory(path, ec) && !ec) {
        return failure(path, std::make_error_code(std::errc::file_exists));
    }
    return ec ? Status(failure(path, ec)) : success();
}

Status createFolderWithin(const fs::path& root, const fs::path& folder) {
    const fs::path relative = folder.lexically_relative(root);
    if (relative.empty() || std::find(relative.begin(), relative.end(), "..") != relative.end()) {
        return failure(folder, std::make_error_code(std::errc::invalid_argument));
    }
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        return failure(root, ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory));
    }
    fs::path made = root;
    for (const fs::path& part : relative) {
        made /= part;
        if (!fs::create_directory(made, ec) && !ec && !fs::is_directory(made, ec)) {
            ec = std::make_error_code(std::errc::not_a_directory);
        }
        if (ec) {
            return failure(made, ec);
        }
    }
    return success();
}

Status removeItem(const fs::path& path) {
    if (!files::exists(path)) {
        return failure(path, std::make_error_code(std::errc::no_such_file_or_directory));
    }
    std::error_code ec;
    fs::remove_all(path, ec);
    return ec ? Status(failure(path, ec)) : success();
}

Status removeIfPresent(const fs::path& path) {
    return files::exists(path) ? removeItem(path) : success();
}

void discard(const fs::path& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

namespace {

Status copyWith(TreeCopy copier, const fs::path& source, const fs::path& destination) {
    if (!files::exists(source)) {
        return failure(source, std::make_error_code(std::errc::no_such_file_or_directory));
    }
    if (files::exists(destination)) {
        return failure(destination, std::make_error_code(std::errc::file_exists));
    }
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(source, ec)) && isInside(destination, source)) {
        return Error{"cannot copy " + source.string() + " into itself"};
    }
    Status copied = copier.copy(source, destination, 0, false);
    if (!copied) {
        fs::remove_all(destination, ec);
    }
    return copied;
}

}  // namespace

Status copyItem(const fs::path& source, const fs::path& destination) {
    return copyWith(TreeCopy(false), source, destination);
}

Status copySelfContained(const fs::path& source, const fs::path& destination) {
    std::error_code ec;
    const fs::path resolved = fs::canonical(source, ec);
    if (ec) {
        return failure(source, ec);
    }
    return copyWith(TreeCopy(true), resolved, destination);
}

Status createSymbolicLink(const fs::path& link, const fs::path& target) {
    std::error_code ec;
    fs::create_symlink(target, link, ec);
    return ec ? Status(failure(link, ec)) : success();
}

Error sizeLimitError(const fs::path& path, std::size_t limit) {
    return Error{path.string() + ": larger than " + std::to_string(limit >> 20) +
                 " MiB, the most read of such a file"};
}

Status checkSizeLimit(const fs::path& path, std::size_t limit) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > limit) {
        return sizeLimitError(path, limit);
    }
    return success();
}

Result<Bytes> readBytes(const fs::path& path, std::size_t limit) {
    // Without O_NONBLOCK, opening a pipe would wait for a writer that may never come.
    auto opened = openRegularFile(path, O_RDONLY | O_NONBLOCK);
    if (!opened) {
        return Error{opened.error()};
    }
    FileDescriptor file(opened->fd);
    const int fd = file.get();
    if (opened->size > limit) {
        return sizeLimitError(path, limit);
    }
    Bytes bytes;
    bytes.reserve(static_cast<std::size_t>(opened->size));
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return failure(path, errno);
        }
        if (n == 0) {
            return bytes;
        }
        // A file that grows while it is read is held to the same limit.
        if (static_cast<std::size_t>(n) > limit - bytes.size()) {
            return sizeLimitError(path, limit);
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

Status writeBytesAtomically(const fs::path& path, const Bytes& bytes, Durability durability) {
    auto [fd, temporary] = createTemporaryBeside(path);
    if (fd < 0) {
        return failure(path, errno);
    }
    FileDescriptor file(fd);
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::fchmod(fd, existing.st_mode & 07777);
    }
    int err = 0;
    const bool synced = durability == Durability::Synced;
    if (!writeAll(fd, bytes.data(), bytes.size()) || (synced && ::fsync(fd) != 0)) {
        err = errno;
    }
    if (!file.close() && err == 0) {
        err = errno;
    }
    if (err == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
        err = errno;
    }
    if (err != 0) {
        ::unlink(temporary.c_str());
        return failure(path, err);
    }
    if (synced) {
        syncFolder(path.parent_path());
    }
    return success();
}

Status writeTextAtomically(const fs::path& path, std::string_view text, Durability durability) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    return writeBytesAtomically(path, Bytes(p, p + text.size()), durability);
}

Status rewriteInPlace(const fs::path& path, const Bytes& bytes) {
    auto opened = openRegularFile(path, O_RDWR | O_NOFOLLOW);
    if (!opened) {
        return Error{opened.error()};
    }
    FileDescriptor file(opened->fd);
    const int fd = file.get();
    std::uint8_t block[65536];
    for (std::size_t at = 0; at < bytes.size(); at += sizeof block) {
        const std::size_t size = std::min(sizeof block, bytes.size() - at);
        ssize_t held = 0;
        do {
            held = ::pread(fd, block, size, static_cast<off_t>(at));
        } while (held < 0 && errno == EINTR);
        if (held < 0) {
            return failure(path, errno);
        }
        const bool same =
            static_cast<std::size_t>(held) == size && std::memcmp(block, &bytes[at], size) == 0;
        if (!same && (::lseek(fd, static_cast<off_t>(at), SEEK_SET) < 0 ||
                      !writeAll(fd, &bytes[at], size))) {
            return failure(path, errno);
        }
    }
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || !file.close()) {
        return failure(path, errno);
    }
    return success();
}

}  // namespace qv::files
