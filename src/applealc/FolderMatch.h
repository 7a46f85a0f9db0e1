#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "applealc/AlcTree.h"

namespace qv::applealc {

// The codec folders for a codec: its full codec ID and, where a folder lists revisions, its
// revision; in the tree's order.
std::vector<const CodecFolder*> foldersFor(const Tree& tree, std::uint32_t codecId,
                                           std::uint32_t revision);

// The name Vendors.plist gives the vendor half of a codec ID.
std::optional<std::string> vendorName(const Tree& tree, std::uint32_t codecId);

}  // namespace qv::applealc
