#pragma once

#include <string_view>
#include <vector>

#include "codec/CodecGraph.h"
#include "platform/Result.h"

namespace qv::codec {

// Every codec of a text in text order: one codec dump (/proc/asound/cardN/codec#A), several
// one after the other, or a whole alsa-info report (its other sections are passed over). CRLF
// line ends, trailing spaces, any indentation and lines the reader does not know are taken.
// A text without a codec, or with a line that cannot be what it says it is (a node number that
// is not hexadecimal, a connection list shorter than announced, ...), gives an error that names
// the line.
Result<std::vector<Codec>> readCodecs(std::string_view text);

}  // namespace qv::codec
