#pragma once

#include <string>
#include <vector>

#include "platform/Controls.h"

namespace qv {

// Empties the menu, adds one empty item (nothing chosen) and then the titles in their order.
void fillMenu(PopUpButton& popup, const std::vector<std::string>& titles);

}  // namespace qv
