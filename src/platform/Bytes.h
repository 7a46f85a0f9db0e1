#pragma once

#include <cstdint>
#include <vector>

namespace qv {

// The bytes of a file, a stream or a property-list data value.
using Bytes = std::vector<std::uint8_t>;

}  // namespace qv
