#pragma once

#include <vector>

#include "entries/EntryFit.h"
#include "entries/FitRanking.h"

namespace qv::entries {

// Every entry of the catalogue made for the codec's codec ID (its "codecs_map" names a codec
// of the supported table with that ID), desktops first, in menu order, with the fit of each
// layout a run writes for its section.
std::vector<EntryFit> fitCatalogue(const plist::Dictionary& catalogue, const codec::Codec& board);

}  // namespace qv::entries
