#pragma once

#include <string>
#include <vector>

#include "patch/ResourcePatcher.h"
#include "plist/Value.h"

namespace qv::entries {

// A line for each layout a run writes for the catalogue entry, saying what it has, as
// catalogue::entryLayoutLine words it, with the codec address its convention gives; none for no
// entry.
std::vector<std::string> entryLayoutLines(const plist::Dictionary* entry,
                                          patch::CatalogueSection section);

}  // namespace qv::entries
