#include "entries/CatalogueFit.h"

#include <charconv>

#include "catalogue/SectionNames.h"
#include "catalogue/SupportedCodecTable.h"

namespace qv::entries {

namespace {

std::optional<std::uint32_t> tableCodecId(const std::string& name) {
    const std::optional<std::string> text = selection::codecIdOfName(name);
    std::uint32_t id = 0;
    if (!text ||
        std::from_chars(text->data(), text->data() + text->size(), id, 16).ec != std::errc()) {
        return std::nullopt;
    }
    return id;
}

// True when `a` fits better than `b`.
bool better(const LayoutFit& a, const LayoutFit& b) {
    if (a.fits() != b.fits()) {
        return a.fits();
    }
    if (a.routedPins.size() != b.routedPins.size()) {
        return a.routedPins.size() > b.routedPins.size();
    }
    return a.layout < b.layout;
}

}  // namespace

std::vector<EntryFit> fitCatalogue(const plist::Dictionary& catalogue, const codec::Codec& board) {
    std::vector<EntryFit> fits;
    for (patch::CatalogueSection section :
         {patch::CatalogueSection::Desktops, patch::CatalogueSection::Laptops}) {
        for (const std::string& name :
             catalogue::sectionMenuNames(catalogue, patch::sectionKey(section))) {
            const plist::Dictionary* entry = patch::codecEntry(catalogue, section, name);
            const std::string* map = entry ? entry->string("codecs_map") : nullptr;
            if (!map || tableCodecId(*map) != board.vendorId) {
                continue;
            }
            EntryFit fit{name, section, {}, {}, std::nullopt};
            for (int layout : patch::sectionLayouts(section)) {
                Result<LayoutFit> layoutFit = fitLayout(*entry, section, name, layout, board);
                if (!layoutFit) {
                    fit.unreadable.push_back(layoutFit.error());
                    continue;
                }
                fit.layouts.push_back(std::move(*layoutFit));
                const std::size_t added = fit.layouts.size() - 1;
                if (fit.layouts[added].fits() &&
                    (!fit.best || better(fit.layouts[added], fit.layouts[*fit.best]))) {
                    fit.best = added;
                }
            }
            fits.push_back(std::move(fit));
        }
    }
    return fits;
}

std::optional<BestFit> bestFit(const std::vector<EntryFit>& fits) {
    std::optional<BestFit> best;
    for (std::size_t e = 0; e < fits.size(); ++e) {
        if (!fits[e].best) {
            continue;
        }
        const LayoutFit& candidate = fits[e].layouts[*fits[e].best];
        if (!best || better(candidate, fits[best->entry].layouts[best->layout])) {
            best = BestFit{e, *fits[e].best};
        }
    }
    return best;
}

}  // namespace qv::entries
