#pragma once

#include <optional>
#include <vector>

#include "entries/EntryFit.h"

// How fitting layouts are ranked, for every source of layouts alike.
namespace qv::entries {

// True when `a` fits the board better than `b`, by, in order: a layout without errors; fewer of
// the board's pins turned the other way (LayoutFit::turnedPins); fewer built-in speakers and
// mics left out; more wired pins keeping the board's own pin defaults (a layout made for a
// board keeps them); more of the board named in the layout's comments (its model counts for
// more than its maker); on a board with wired inputs, one that routes some of them; more of the
// board's wired pins routed, then more of its inputs; last the lower layout id.
bool fitsBetter(const LayoutFit& a, const LayoutFit& b);

// True when nothing but the layout id tells `a` and `b` apart.
bool tiesWith(const LayoutFit& a, const LayoutFit& b);

// Sets the entry's best: the best of its layouts that fit, if any does.
void chooseBest(EntryFit& entry);

// The best layout over all entries (each entry's best, by the same rule).
std::optional<BestFit> bestFit(const std::vector<EntryFit>& fits);

// The fitting layouts, over all entries, that only the layout id tells apart from the best, in
// the order listed; the best itself left out.
std::vector<BestFit> tiedWithBest(const std::vector<EntryFit>& fits, const BestFit& best);

}  // namespace qv::entries
