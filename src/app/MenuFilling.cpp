/*
 * Refills a popup so that index 0 means nothing chosen.
 */
#include "app/MenuFilling.h"

namespace qv {

void fillMenu(PopUpButton& popup, const std::vector<std::string>& titles) {
    popup.removeAllItems();
    popup.addItemWithTitle("");
    popup.addItemsWithTitles(titles);
}

}  // namespace qv
