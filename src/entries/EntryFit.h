#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "entries/LayoutFit.h"

// Which layouts of a source of layouts fit a board's codec: the catalogue's entries, or the codec
// folders of AppleALC's tree.
namespace qv::entries {

enum class FitSource { Catalogue, AppleAlc };

// One catalogue entry, or one codec folder of AppleALC's tree, and the fit of its layouts.
struct EntryFit {
    // The entry's name, or the folder's.
    std::string name;
    FitSource source = FitSource::Catalogue;
    // A catalogue entry's section.
    patch::CatalogueSection section = patch::CatalogueSection::Desktops;
    std::vector<LayoutFit> layouts;
    // Layouts held in a shape that cannot be used, each with the reason.
    std::vector<std::string> unreadable;
    // Index in `layouts` of the best (FitRanking.h).
    std::optional<std::size_t> best;
};

// The entry and layout that fit best over all entries.
struct BestFit {
    std::size_t entry = 0;
    std::size_t layout = 0;
};

}  // namespace qv::entries
