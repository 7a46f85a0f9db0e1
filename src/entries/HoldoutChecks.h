#pragma once

#include <vector>

#include "entries/CatalogueMaking.h"

// How the catalogue's entries fare on boards they were not made from: each board left out in
// turn, the entry made from the others and checked against it, as a board of that model the
// dumps do not have would fare.
namespace qv::entries {

// For every variant with two boards or more, each of them checked against the entry made from
// the others (each layout at its address). Entries that cannot be made without a board are left
// out.
std::vector<MadeModel> holdoutChecks(const DumpCorpus& corpus);

}  // namespace qv::entries
