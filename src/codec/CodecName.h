#pragma once

#include <string>

#include "codec/CodecGraph.h"

namespace qv::codec {

// The codec's name from our codec name table by codec ID and revision; where the table knows
// only the vendor or nothing, the name the dump gives.
std::string codecDisplayName(const Codec& codec);

// How both faces name a codec of a dump: "<name>, codec ID 0x<ID> at address <N>".
std::string codecLine(const Codec& codec);

}  // namespace qv::codec
