#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plist/Value.h"

namespace qv::catalogue {

// The entry names of a catalogue section ("Desktops", "Laptops") in the order its menu shows
// them; none when the section is missing.
std::vector<std::string> sectionMenuNames(const plist::Dictionary& catalogue,
                                          std::string_view section);

}  // namespace qv::catalogue
