#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace qv::test {

// Every regular file below a folder, by its path relative to the folder, with its bytes: two
// calls compare equal when nothing below the folder was written.
inline std::map<std::filesystem::path, std::string> folderContents(
    const std::filesystem::path& folder) {
    std::map<std::filesystem::path, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().lexically_relative(folder)] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}

}  // namespace qv::test
