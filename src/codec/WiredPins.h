#pragma once

#include <string>

#include "codec/CodecGraph.h"

namespace qv::codec {

// The codec's wired analog pins in node order, each with what its default says sits behind it
// and where: "0x14 (Line Out at Ext Rear), 0x1b (HP Out at Ext Front)"; empty for none.
std::string wiredPinsText(const Codec& codec);

}  // namespace qv::codec
