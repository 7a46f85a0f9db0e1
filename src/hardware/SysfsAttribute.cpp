#include "hardware/SysfsAttribute.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

namespace qv::hardware {

namespace {
// Sysfs attributes are one short line; anything beyond this is not a number we read.
constexpr std::streamsize kMaxAttributeSize = 64;
}  // namespace

std::optional<std::uint64_t> readHexAttribute(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text(kMaxAttributeSize, '\0');
    in.read(text.data(), kMaxAttributeSize);
    text.resize(static_cast<std::size_t>(in.gcount()));
    const std::size_t start = text.find_first_not_of(" \t\n\r\f\v");
    if (start == std::string::npos || text[start] == '-' || text[start] == '+') {
        return std::nullopt;
    }
    const char* begin = text.c_str() + start;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(begin, &end, 16);
    if (end == begin || errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

}  // namespace qv::hardware
