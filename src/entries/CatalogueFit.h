#pragma once

#include <optional>
#include <string>
#include <vector>

#include "entries/LayoutFit.h"

// Which of the catalogue's entries and layouts fit a board's codec.
namespace qv::entries {

struct EntryFit {
    std::string name;
    patch::CatalogueSection section = patch::CatalogueSection::Desktops;
    std::vector<LayoutFit> layouts;
    // Layouts the entry holds in a shape a run cannot use, each with the reason.
    std::vector<std::string> unreadable;
    // Index in `layouts` of the best: of those without errors, the one that routes the most of
    // the board's wired pins, then the lower layout.
    std::optional<std::size_t> best;
};

// Every entry of the catalogue made for the codec's codec ID (its "codecs_map" names a codec
// of the supported table with that ID), desktops first, in menu order, with the fit of each
// layout a run writes for its section.
std::vector<EntryFit> fitCatalogue(const plist::Dictionary& catalogue, const codec::Codec& board);

// The entry and layout that fit best over all entries (an entry's best, by the same rule).
struct BestFit {
    std::size_t entry = 0;
    std::size_t layout = 0;
};
std::optional<BestFit> bestFit(const std::vector<EntryFit>& fits);

}  // namespace qv::entries
