#pragma once

#include <cstdint>
#include <vector>

#include "opencore/ConfigMends.h"
#include "plist/Value.h"

// Clover's Devices → Arbitrary: an array of {PciAddr, Comment, CustomProperties}, each
// CustomProperties item a {Key, Value, Disabled} Clover gives the device at PciAddr.
namespace qv::opencore {

// Gives every layout Clover's Devices → Arbitrary holds the layout: each CustomProperties item
// not Disabled whose Key is "layout-id" or "alc-layout-id" (only an HD Audio controller takes
// them) gets the layout as its Value, an integer kept an integer, anything else made 4 bytes of
// data, least significant first. devices is Clover's Devices; items of another shape than Clover
// reads are left alone. Answers one change per value replaced.
std::vector<Mend> setArbitraryLayoutIds(plist::Dictionary& devices, std::int64_t layout);

}  // namespace qv::opencore
