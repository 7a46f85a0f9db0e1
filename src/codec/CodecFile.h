#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "codec/CodecGraph.h"
#include "platform/Result.h"

namespace qv::codec {

// Larger texts are refused: a machine's whole alsa-info report is well below this.
inline constexpr std::size_t kMaxCodecTextSize = std::size_t{16} << 20;

// The text of a codec dump file; "-" reads standard input. Refused past kMaxCodecTextSize
// (without reading further, so an endless stream ends too) and when it cannot be read.
Result<std::string> readCodecText(const std::string& path);

// The codecs of a codec dump file ("-" for standard input); errors name the file.
Result<std::vector<Codec>> readCodecFile(const std::string& path);

// A codec dump file's text and its codecs, for readers of more than the codecs (an alsa-info
// report's DMI lines).
struct CodecFileContents {
    std::string text;
    std::vector<Codec> codecs;
};
Result<CodecFileContents> readCodecFileContents(const std::string& path);

}  // namespace qv::codec
