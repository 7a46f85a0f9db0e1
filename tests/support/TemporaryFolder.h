/*
 * Makes a uniquely named folder under the system's temporary folder with mkdtemp and removes it
 * with everything inside when the object goes; copying is deleted so only one object removes it.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace qv::test {

// A fresh folder under the system's temporary folder, removed with its content at the end.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "qvtest-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place; when it fails path_ stays empty.
        if (char* made = ::mkdtemp(pattern.data())) {
            path_ = made;
        }
    }
    ~TemporaryFolder() {
        std::error_code ec;
        // The error-code form keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const {
        return path_ / relative;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace qv::test
