#pragma once

#include <cstdint>
#include <string>

#include "codec/CodecGraph.h"

namespace qv::applealc {

// README.txt of an overlay: how to lay it over the tree, build AppleALC and select the layout.
std::string overlayReadme(const codec::Codec& board, const std::string& folder,
                          std::int64_t layout);

}  // namespace qv::applealc
