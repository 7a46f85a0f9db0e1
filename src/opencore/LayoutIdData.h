#pragma once

#include <cstdint>

#include "plist/Value.h"

namespace qv::opencore {

// A layout as the "layout-id" property holds it: 4 bytes, least significant first.
inline plist::Data layoutIdData(std::int64_t layout) {
    const auto n = static_cast<std::uint32_t>(layout);
    return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
            static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
}

}  // namespace qv::opencore
