#pragma once

#include <cstdio>
#include <string>

#include "codec/CodecGraph.h"

namespace qv::app {

// The codec ID of a dump's codec as the manual entry takes it: 8 lower-case hex digits.
inline std::string codecDumpId(const codec::Codec& codec) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", codec.vendorId);
    return text;
}

}  // namespace qv::app
