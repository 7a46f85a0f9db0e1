#pragma once

#include <filesystem>

#include "platform/Result.h"
#include "plist/Value.h"

// The maintainers' source of the catalogue: a folder with Desktops/ and Laptops/, one XML
// property list per entry, named after the entry (the menu title) plus ".plist".
namespace qv::catalogue {

// The catalogue dictionary of a source folder. Each entry must be a dictionary whose
// "codecs_map" is a name of the supported codec table and that holds the keys a run reads:
// "Layout5", "Layout7", "Layout9", "PathMaps" and "HDAConfigDefault" for desktops, "Layout3",
// "PathMaps" and "HDAConfigDefault" for laptops. A missing section folder gives an empty
// section; a folder with neither is an error. Entries are kept in menu order.
Result<plist::Dictionary> readCatalogueSource(const std::filesystem::path& folder);

}  // namespace qv::catalogue
