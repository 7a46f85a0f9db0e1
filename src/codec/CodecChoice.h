#pragma once

#include <cstddef>
#include <optional>
#include <string>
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

// The positions of the codecs with wired analog pins, in text order.
std::vector<std::size_t> analogCodecs(const std::vector<Codec>& codecs);

// Said of a text with two analog codecs or more, at `positions`: "This dump holds 2 analog
// codecs, at addresses 0 and 1 (a board may carry its front-panel jacks on a second codec)". Each
// face says after it which it fits and how to choose.
std::string analogCodecsText(const std::vector<Codec>& codecs,
                             const std::vector<std::size_t>& positions);

// Said of a text none of whose codecs has a wired analog pin: what it holds (an HDMI or
// DisplayPort codec has none) and where the analog codec's dump is found.
std::string noAnalogCodecText(const std::vector<Codec>& codecs);

}  // namespace qv::codec
