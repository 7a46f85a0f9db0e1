#include "entries/FitRanking.h"

#include <tuple>

namespace qv::entries {

bool fitsBetter(const LayoutFit& a, const LayoutFit& b) {
    const auto rank = [](const LayoutFit& fit) {
        const bool inputsHeard = fit.wiredInputs.empty() || fit.routedInputs() > 0;
        return std::tuple(fit.fits(), inputsHeard, fit.routedPins.size(), fit.routedInputs(),
                          -static_cast<long long>(fit.layout));
    };
    return rank(a) > rank(b);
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
        if (!best || fitsBetter(candidate, fits[best->entry].layouts[best->layout])) {
            best = BestFit{e, *fits[e].best};
        }
    }
    return best;
}

}  // namespace qv::entries
