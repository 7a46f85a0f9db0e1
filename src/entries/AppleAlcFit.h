#pragma once

#include <vector>

#include "applealc/AlcTree.h"
#include "entries/EntryFit.h"
#include "entries/FitRanking.h"
#include "hardware/BoardIdentity.h"

namespace qv::entries {

// Every codec folder of AppleALC's tree for the board's codec (FolderMatch.h), with the fit of
// each layout it lists as AppleALC hands it to the driver: its platform file and its PinConfigs
// entry, and what in the tree makes AppleALC pass it over. On a codec at another address than 0,
// PinConfigs' verbs for address 0 are unconfirmed rather than wrong. Each layout's comments
// (its Files entry's, its PinConfigs entries' Comment and Codec) are searched for the board's
// names.
std::vector<EntryFit> fitAppleAlc(const applealc::Tree& tree, const codec::Codec& board,
                                  const hardware::BoardIdentity& identity = {});

}  // namespace qv::entries
