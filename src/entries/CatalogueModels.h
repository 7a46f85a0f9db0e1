#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "patch/ResourcePatcher.h"

// The codec models the catalogue has entries for, by menu.
namespace qv::entries {

struct CatalogueModel {
    patch::CatalogueSection section = patch::CatalogueSection::Desktops;
    // The entry's name, a name of the supported codec table.
    std::string name;
    std::uint32_t codecId = 0;
};

// Every model with a row of the supported codec table that is not a patch codec, in its menu;
// an entry is made for each that real codec dumps back. Conexant CX20672 is left out: the
// table gives it CX20590's codec ID, and the dumps of that ID are all CX20590.
const std::vector<CatalogueModel>& catalogueModels();

}  // namespace qv::entries
