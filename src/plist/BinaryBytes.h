#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Result.h"
#include "plist/Value.h"

// What the two walks over a binary property list share: the nesting guard and the reader.
namespace qv::plist {

inline Error damagedBinary(const std::string& what) {
    return Error{"damaged binary property list: " + what};
}

// Big-endian unsigned integer of `size` bytes (1 to 8) at `at`; the caller checks the range.
inline std::uint64_t readBigEndian(const Data& bytes, std::size_t at, std::size_t size) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) {
        v = (v << 8) | bytes[at + i];
    }
    return v;
}

}  // namespace qv::plist
