#pragma once

#include <optional>
#include <vector>

#include "entries/EntryFit.h"

// How fitting layouts are ranked, for every source of layouts alike.
namespace qv::entries {

// True when `a` fits the board better than `b`: a layout without errors first; then, on a board
// with wired inputs, one that routes some of them; then the one routing more of the board's wired
// pins, then more of its inputs; then the lower layout.
bool fitsBetter(const LayoutFit& a, const LayoutFit& b);

// Sets the entry's best: the best of its layouts that fit, if any does.
void chooseBest(EntryFit& entry);

// The best layout over all entries (each entry's best, by the same rule).
std::optional<BestFit> bestFit(const std::vector<EntryFit>& fits);

}  // namespace qv::entries
