#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "codec/CodecGraph.h"
#include "platform/Result.h"

namespace qv::codec {

// How the user chose one codec of a text: --index N or --address A (not both), or neither.
struct CodecChoice {
    std::optional<unsigned> index;
    std::optional<unsigned> address;
};

// The position of the chosen codec in `codecs`: with an index the codec at that position (in
// text order, from 0); with an address the first codec at that address with wired analog pins,
// else the first at that address (a machine with two controllers has two codecs at address 0);
// with neither the first codec with wired analog pins, else the first codec. An error when the
// choice names no codec of the text.
Result<std::size_t> chooseCodec(const std::vector<Codec>& codecs, const CodecChoice& choice);

}  // namespace qv::codec
