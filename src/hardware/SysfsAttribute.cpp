/*
 * Reads single sysfs values: a hexadecimal number from an attribute file, and the driver name
 * behind a device folder's driver link. Each answers nothing on any failure.
 */
#include "hardware/SysfsAttribute.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/Files.h"

namespace qv::hardware {

std::optional<std::uint64_t> readHexAttribute(const std::filesystem::path& file) {
    const Result<plist::Data> bytes = files::readBytes(file, kMaxSysfsAttributeBytes);
    if (!bytes) {
        return std::nullopt;
    }
    const std::string text(bytes->begin(), bytes->end());
    const std::size_t start = text.find_first_not_of(" \t\n\r\f\v");
    // strtoull would accept a sign and negate the value, so "-1" is refused rather than wrapped to
    // a huge number.
    if (start == std::string::npos || text[start] == '-' || text[start] == '+') {
        return std::nullopt;
    }
    const char* begin = text.c_str() + start;
    char* end = nullptr;
    // Cleared first, since strtoull sets errno only on overflow.
    errno = 0;
    const unsigned long long value = std::strtoull(begin, &end, 16);
    // With no hex digits, end stays at begin; a value beyond unsigned long long sets ERANGE.
    if (end == begin || errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> boundDriver(const std::filesystem::path& deviceFolder) {
    std::error_code error;
    const std::filesystem::path target =
        std::filesystem::read_symlink(deviceFolder / "driver", error);
    if (error || target.filename().empty()) {
        return std::nullopt;
    }
    return target.filename().string();
}

}  // namespace qv::hardware
