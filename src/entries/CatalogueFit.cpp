/*
 * Finds the catalogue entries whose codecs_map names a codec of the supported table with the
 * board's codec ID, and fits each of the section's layouts to the board with fitLayout. Layouts
 * that cannot be read are kept as reasons beside the fitted ones. chooseBest runs only once all of
 * an entry's layouts are in.
 */
#include "entries/CatalogueFit.h"

#include <charconv>

#include "catalogue/SectionNames.h"
#include "catalogue/SupportedCodecTable.h"

namespace qv::entries {

namespace {

// Empty when the table has no such name or its ID text does not begin with a hex digit; an empty
// result never equals a vendor ID, so such entries are skipped.
std::optional<std::uint32_t> tableCodecId(const std::string& name) {
    const std::optional<std::string> text = selection::codecIdOfName(name);
    std::uint32_t id = 0;
    if (!text ||
        std::from_chars(text->data(), text->data() + text->size(), id, 16).ec != std::errc()) {
        return std::nullopt;
    }
    return id;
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
            EntryFit fit;
            fit.name = name;
            fit.section = section;
            for (int layout : patch::sectionLayouts(section)) {
                Result<LayoutFit> layoutFit = fitLayout(*entry, section, name, layout, board);
                if (!layoutFit) {
                    fit.unreadable.push_back(layoutFit.error());
                    continue;
                }
                fit.layouts.push_back(std::move(*layoutFit));
            }
            chooseBest(fit);
            fits.push_back(std::move(fit));
        }
    }
    return fits;
}

}  // namespace qv::entries
