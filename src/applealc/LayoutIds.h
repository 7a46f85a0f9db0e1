#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "applealc/AlcTree.h"

namespace qv::applealc {

// Ids 1 to 10 are kept for AppleALC's oldest shared layouts; a new layout takes 11 or more.
inline constexpr std::int64_t kFirstOwnLayout = 11;

// The first id from 11 the tree does not use for the codec: no folder for its codec ID lists it
// among its layouts or platforms, and PinConfigs has no entry for it.
std::int64_t firstFreeLayout(const Tree& tree, std::uint32_t codecId);

// Why `id` cannot be a new layout of the codec: below 11, or taken (saying where); nothing when
// it can.
std::optional<std::string> layoutIdRefusal(const Tree& tree, std::uint32_t codecId,
                                           std::int64_t id);

}  // namespace qv::applealc
