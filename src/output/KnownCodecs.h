#pragma once

#include <cstdint>
#include <vector>

namespace qv::output {

// The codec IDs known here, for checking the Find of a boot loader's driver patch: each ID of
// the codec name table (not the rows that stand for a whole vendor) and of the table of codecs
// a patch can be made for, sorted, without 0.
std::vector<std::uint32_t> knownCodecIds();

}  // namespace qv::output
