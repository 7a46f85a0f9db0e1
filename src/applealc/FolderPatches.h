#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "applealc/AlcTree.h"
#include "plist/Value.h"

// The "Patches" of a new codec folder: AppleALC patches AppleHDA in memory by the list of the
// folder of the codec it finds, and a folder without them most likely leaves AppleHDA ignoring
// the codec. They are taken from the user's own tree when the overlay is made.
namespace qv::applealc {

struct BorrowedPatches {
    // Written for the new codec.
    plist::Array patches;
    // The folder they were taken from.
    const CodecFolder* source = nullptr;
    // How many of the folders compared carry the same list, and which those are ("Realtek
    // folders").
    std::size_t sharing = 0;
    std::size_t compared = 0;
    std::string kin;
};

// The Patches of a folder for codec `codecId`: among the tree's folders that carry Patches, those
// for the same codec (another revision's), else those of the same vendor, else all of them; of
// these, the list most carry (the first folder's on a tie). Nothing when no folder has Patches.
std::optional<BorrowedPatches> borrowedPatches(const Tree& tree, std::uint32_t codecId);

// A folder's Patches written for another codec: every Replace that holds the folder's own codec
// ID `from` (4 bytes, least significant first) holds `to` there instead; the rest is kept.
plist::Array patchesFor(const plist::Array& patches, std::uint32_t from, std::uint32_t to);

}  // namespace qv::applealc
