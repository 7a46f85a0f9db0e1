#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace qv::hardware {

// Sysfs attributes are one short line in a file the kernel sizes as one page; no more is read.
inline constexpr std::size_t kMaxSysfsAttributeBytes = 4096;

// Reads a numeric sysfs attribute written in hexadecimal ("0x8086\n"): leading white space and
// an optional "0x" are skipped, reading stops at the first character that is not a hex digit.
// Nothing when the file is missing, unreadable or holds no hex digit.
std::optional<std::uint64_t> readHexAttribute(const std::filesystem::path& file);

// The kernel driver bound to a sysfs device folder: the last part of its "driver" link
// ("snd_hda_intel"). Nothing when no driver is bound.
std::optional<std::string> boundDriver(const std::filesystem::path& deviceFolder);

}  // namespace qv::hardware
