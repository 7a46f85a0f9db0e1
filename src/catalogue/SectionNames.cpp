/*
 * Lists a section's entry names in the menu order that is shared with the codec table. A missing
 * section, or one that is not a dictionary, gives an empty list.
 */
#include "catalogue/SectionNames.h"

#include <algorithm>

#include "catalogue/SupportedCodecTable.h"

namespace qv::catalogue {

std::vector<std::string> sectionMenuNames(const plist::Dictionary& catalogue,
                                          std::string_view section) {
    const plist::Dictionary* entries = catalogue.dict(section);
    std::vector<std::string> names = entries ? entries->keys() : std::vector<std::string>{};
    std::sort(names.begin(), names.end(), selection::menuOrderLess);
    return names;
}

}  // namespace qv::catalogue
