#include "app/MenuFilling.h"

#include <algorithm>

#include "selection/SupportedCodecTable.h"

namespace qv {

void fillMenu(PopUpButton& popup, std::vector<std::string> titles) {
    std::sort(titles.begin(), titles.end(), selection::menuOrderLess);
    popup.removeAllItems();
    popup.addItemWithTitle("");
    popup.addItemsWithTitles(titles);
}

std::vector<std::string> sectionEntryNames(const plist::Dictionary& catalogue,
                                           std::string_view section) {
    const plist::Dictionary* entries = catalogue.dict(section);
    return entries ? entries->keys() : std::vector<std::string>{};
}

}  // namespace qv
