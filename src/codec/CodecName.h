#pragma once

#include <string>

#include "codec/CodecGraph.h"

namespace qv::codec {

// The codec's name from our codec name table by codec ID and revision; where the table knows
// only the vendor or nothing, the name the dump gives.
std::string codecDisplayName(const Codec& codec);

// The codec's name for files others read and keep (a folder's CodecName): the table's name, else
// the dump's unless it is the kernel's stand-in ("Generic 14f1 ID 2bfa"), else the vendor's
// name and the codec ID; without the "_0" to "_F" by which the table tells the codec IDs of one
// model apart ("VIA VT1802_0" is "VIA VT1802").
std::string codecRealName(const Codec& codec);

// The model in the real name, without the vendor or a nickname in brackets, in the letters a
// folder name takes ("ALC892", "CX20549", "CX20751-2"); the codec ID where the name has no model.
std::string codecModel(const Codec& codec);

// How both faces name a codec of a dump: "<name>, codec ID 0x<ID> at address <N>".
std::string codecLine(const Codec& codec);

}  // namespace qv::codec
