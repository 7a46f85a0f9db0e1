#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Files.h"

// Reading what the output tests look at: file texts, folder contents and expected texts.
namespace qv::test {

// The bytes of a file as text; "<unreadable>" when it cannot be read.
inline std::string textOf(const std::filesystem::path& file) {
    auto bytes = files::readBytes(file);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<unreadable>";
}

inline std::string outputFixture(const std::string& name) {
    return textOf(std::filesystem::path(QV_FIXTURES_DIR) / "output" / name);
}

// The names in a folder, sorted; none when it does not exist.
inline std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qv::test
