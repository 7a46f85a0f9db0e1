#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

namespace qv::test {

// A folder nothing can be made in while this lives: immutable where the tests run as root (who
// is not stopped by permissions), else without write permission. `made` says whether it could
// be made so (an immutable folder needs a file system that has the flag).
class UnwritableFolder {
  public:
    explicit UnwritableFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
        if (::geteuid() == 0) {
            made = setImmutable(true);
        } else {
            std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
            made = true;
        }
    }
    ~UnwritableFolder() {
        if (::geteuid() == 0) {
            setImmutable(false);
        } else {
            std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        }
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    const std::filesystem::path& path() const { return folder_; }
    bool made = false;

  private:
    bool setImmutable(bool immutable) {
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    std::filesystem::path folder_;
};

}  // namespace qv::test
