#pragma once

#include <string_view>

#include "codec/CodecGraph.h"
#include "hardware/BoardIdentity.h"

namespace qv::codec {

// The machine a dump was taken on: an alsa-info report's DMI lines ("!!DMI Information":
// Manufacturer, Product Name, Board Vendor, Board Name), and the board maker's PCI vendor ID
// from the codec's Subsystem Id. A bare codec dump gives the subsystem's vendor alone.
hardware::BoardIdentity dumpBoard(std::string_view text, const Codec& codec);

}  // namespace qv::codec
