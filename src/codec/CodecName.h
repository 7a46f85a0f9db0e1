#pragma once

#include <string>

#include "codec/CodecGraph.h"

namespace qv::codec {

// The codec's name from our codec name table by codec ID and revision; where the table knows
// only the vendor or nothing, the name the dump gives.
std::string codecDisplayName(const Codec& codec);

}  // namespace qv::codec
