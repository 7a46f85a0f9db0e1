#pragma once

#include <array>
#include <cstdint>

namespace qv::output {

// A layout number as the four bytes of an unsigned 32-bit integer, least significant first, as
// the audio driver reads its "layout-id" property (a negative number gives its two's
// complement).
inline std::array<std::uint8_t, 4> layoutIdBytes(std::int64_t layout) {
    const auto n = static_cast<std::uint32_t>(layout);
    return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
            static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
}

}  // namespace qv::output
