#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "applealc/AlcTree.h"
#include "codec/CodecGraph.h"

// The board's own layout for AppleALC as both faces offer it: which id it takes, why it cannot
// be written where asked, and the line that follows a written overlay.
namespace qv::applealc {

// The id given, else the first free one from 11 (firstFreeLayout).
std::int64_t boardLayoutId(const Tree& tree, const codec::Codec& board,
                           std::optional<std::int64_t> given);

// Why the overlay of `layout` cannot go to `out`: an id below 11 or taken, or a place that is
// inside the tree or holds something; nothing when it can.
std::optional<std::string> boardOverlayRefusal(const Tree& tree, const codec::Codec& board,
                                               std::int64_t layout,
                                               const std::filesystem::path& out);

// "Layout 11 for AppleALC's ALC887 folder: OUT/README.txt says how to lay it over the tree, build
// AppleALC and select the layout."
std::string boardOverlayLine(const Tree& tree, const codec::Codec& board, std::int64_t layout,
                             const std::filesystem::path& out);

}  // namespace qv::applealc
