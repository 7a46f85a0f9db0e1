#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "applealc/AlcTree.h"
#include "codec/CodecGraph.h"
#include "platform/Result.h"

// A board's own layout for AppleALC, as an overlay of its tree: a folder that mirrors
// "Resources" with only the files the new layout adds to or changes.
namespace qv::applealc {

// The codec folder the board's layout goes in: the tree's folder for its codec (and revision),
// else a new one named after the codec.
struct OverlayFolder {
    std::string name;
    // The tree's folder; nothing for a new one.
    const CodecFolder* existing = nullptr;
};
OverlayFolder overlayFolder(const Tree& tree, const codec::Codec& board);

// Why the overlay cannot go to `out`: a folder that holds something already, or one inside the
// tree (which is never written); nothing when it can.
std::optional<std::string> overlayPlaceRefusal(const Tree& tree, const std::filesystem::path& out);

// Writes the overlay for the board's codec and layout `layout` into `out` (made, with its
// parents; all of it or, on a failure, nothing, the parents it made removed again): the folder's
// layoutN.xml and PlatformsN.xml (the resources built for the board, bare dictionaries as the
// tree holds them), its Info.plist with the new Layouts and Platforms entries,
// PinConfigs.kext/Contents/Info.plist with the new HDAConfigDefault entry, and README.txt. The
// tree's files keep their text byte for byte but for the added entries, laid out as the file
// lays out its own, so that a line comparison with the tree shows only the additions. A new
// folder's Info.plist names the codec by its real name and carries the Patches most folders of
// its vendor carry in the tree (FolderPatches.h). Answers the files written.
Result<std::vector<std::filesystem::path>> writeOverlay(const Tree& tree, const codec::Codec& board,
                                                        std::int64_t layout,
                                                        const std::filesystem::path& out);

}  // namespace qv::applealc
