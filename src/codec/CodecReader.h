#pragma once

#include <string_view>
#include <vector>

#include "codec/CodecGraph.h"
#include "platform/Result.h"

namespace qv::codec {

// Every codec of a text in text order: one codec dump (/proc/asound/cardN/codec#A), several
// one after the other, a whole alsa-info report (its other sections are passed over), or the
// dumps a boot loader writes (OpenCore's SysReport/Audio/CodecN.txt: "Device path:" and
// "Address: 0x0" before "Codec:", "Node 0x14 (20) [...]", upper-case hex, "Pin-ctls:"
// unindented, connection lists without a selected entry). CRLF line ends, trailing spaces, any
// indentation and lines the reader does not know are taken. A connection list the kernel could
// not read ("Connection: -22") is taken as none, with a warning in the codec's `warnings`.
// Names and types become valid text (bytes that are not UTF-8 replaced). Pins the kernel drives
// while the firmware calls them unconnected get their `drivenDefault` (KernelPins.h).
// A text without a codec, or with a line that cannot be what it says it is (a node number that
// is not hexadecimal, a connection list shorter than announced, ...), gives an error that names
// the line.
Result<std::vector<Codec>> readCodecs(std::string_view text);

}  // namespace qv::codec
