/*
 * Ranks layout fits by comparing tuples built from each fit, and uses that one order to pick an
 * entry's best, the best over all entries and the layouts tied with it.
 */
#include "entries/FitRanking.h"

#include <tuple>

namespace qv::entries {

namespace {

// Counts are negated so that, in the tuple's larger-is-better comparison, fewer ranks higher; a
// missing count of kept pin defaults ranks as 0, and a board with no wired inputs counts as heard.
auto rankWithoutId(const LayoutFit& fit) {
    const bool inputsHeard = fit.wiredInputs.empty() || fit.routedInputs() > 0;
    const auto fewer = [](std::size_t count) { return -static_cast<long long>(count); };
    return std::tuple(fit.fits(), fewer(fit.turnedPins.size()), fewer(fit.unroutedBuiltIn.size()),
                      fit.pinDefaultsKept.value_or(0), fit.mention.weight(), inputsHeard,
                      fit.routedPins.size(), fit.routedInputs());
}

}  // namespace

bool fitsBetter(const LayoutFit& a, const LayoutFit& b) {
    // The negated id breaks ties: fits equal on everything else with layouts 3 and 7 compare -3 >
    // -7, so layout 3 wins; with the same id too, neither is better.
    return std::tuple(rankWithoutId(a), -static_cast<long long>(a.layout)) >
           std::tuple(rankWithoutId(b), -static_cast<long long>(b.layout));
}

bool tiesWith(const LayoutFit& a, const LayoutFit& b) {
    return rankWithoutId(a) == rankWithoutId(b);
}

void chooseBest(EntryFit& entry) {
    entry.best.reset();
    for (std::size_t i = 0; i < entry.layouts.size(); ++i) {
        if (entry.layouts[i].fits() &&
            (!entry.best || fitsBetter(entry.layouts[i], entry.layouts[*entry.best]))) {
            entry.best = i;
        }
    }
}

std::optional<BestFit> bestFit(const std::vector<EntryFit>& fits) {
    std::optional<BestFit> best;
    for (std::size_t e = 0; e < fits.size(); ++e) {
        if (!fits[e].best) {
            continue;
        }
        const LayoutFit& candidate = fits[e].layouts[*fits[e].best];
        // The comparison is strict, so on a full tie the earlier entry is kept.
        if (!best || fitsBetter(candidate, fits[best->entry].layouts[best->layout])) {
            best = BestFit{e, *fits[e].best};
        }
    }
    return best;
}

std::vector<BestFit> tiedWithBest(const std::vector<EntryFit>& fits, const BestFit& best) {
    const LayoutFit& chosen = fits[best.entry].layouts[best.layout];
    std::vector<BestFit> tied;
    for (std::size_t e = 0; e < fits.size(); ++e) {
        for (std::size_t l = 0; l < fits[e].layouts.size(); ++l) {
            const bool isBest = e == best.entry && l == best.layout;
            if (!isBest && fits[e].layouts[l].fits() && tiesWith(fits[e].layouts[l], chosen)) {
                tied.push_back({e, l});
            }
        }
    }
    return tied;
}

}  // namespace qv::entries
