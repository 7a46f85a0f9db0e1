#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "applealc/FolderPatches.h"
#include "applealc/Overlay.h"
#include "codec/CodecGraph.h"

namespace qv::applealc {

// README.txt of an overlay: what it holds, how to lay it over the tree, build AppleALC and
// select the layout; for a new folder, where its Patches came from and that they are untested
// on this codec.
std::string overlayReadme(const codec::Codec& board, const OverlayFolder& folder,
                          std::int64_t layout, const std::optional<BorrowedPatches>& patches);

}  // namespace qv::applealc
