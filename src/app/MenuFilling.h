#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Controls.h"
#include "plist/Value.h"

// The contents of the codec menus that start-up fills.
namespace qv {

// Empties the menu, adds one empty item (nothing chosen) and then the titles in menu order.
void fillMenu(PopUpButton& popup, std::vector<std::string> titles);

// The entry names of a catalogue section; none when the section is missing.
std::vector<std::string> sectionEntryNames(const plist::Dictionary& catalogue,
                                           std::string_view section);

}  // namespace qv
