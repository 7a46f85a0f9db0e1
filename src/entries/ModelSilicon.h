#pragma once

#include <string>
#include <vector>

#include "codec/CodecGraph.h"
#include "platform/Result.h"

// The silicon of a codec model: what every board with that codec has in common.
namespace qv::entries {

// The graph the codecs (boards of one model) share: the nodes every one of them has, of one
// kind, each with the connections every board's node has (in the first board's order) and the
// capabilities all of them have (widget and pin caps bit by bit, an amplifier where every board
// has one, with the fewest steps and a mute where all can mute). Chains made on it exist on
// every board: one codec ID covers silicon variants with different node sets (ALC269VA, VB, VC
// and ALC259 are all 10ec0269). Pin defaults, pin controls and EAPD values are the firmware's,
// not the silicon's: none are kept. The result is named `name`, at address 0. An error when the
// codecs are none or do not share one codec ID.
Result<codec::Codec> modelSilicon(const std::vector<const codec::Codec*>& boards,
                                  const std::string& name);

}  // namespace qv::entries
