#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "codec/CodecGraph.h"

// The places a catalogue layout has sound at, and which pin of a model serves each.
namespace qv::entries {

enum class LayoutRole {
    // Desktops: the rear outputs by their channels, the rear inputs, the front panel.
    FrontOut,
    CenterLfeOut,
    RearOut,
    SideOut,
    RearMic,
    RearLineIn,
    FrontHeadphone,
    FrontMic,
    // Laptops.
    Speaker,
    Headphone,
    InternalMic,
    HeadsetMic,
};

std::string_view roleName(LayoutRole role);

// The role a board's firmware gives a wired analog pin among `roles`, from its configuration
// default: rear line outs by their sequence in the lowest line-out association (0 front, 1
// centre/LFE, 2 rear, 3 or 4 side), jacks at the front as the front panel, other mic and line
// jacks as rear inputs; built-in speakers and mics and the headphone and mic jacks of a laptop.
// Nothing for a pin without one of these roles.
std::optional<LayoutRole> boardRole(const codec::Codec& board, const codec::Node& pin,
                                    const std::vector<LayoutRole>& roles);

// The pin of each role as most boards carry it (a board counts once per role, for its first
// pin of that role by association, sequence and node), among the pins `silicon` has that can
// play or record as the role needs; ties go to the lower node. Roles are taken in their order
// and a pin serves one role; a role no board shows has no pin.
std::map<LayoutRole, codec::NodeId> referencePins(const codec::Codec& silicon,
                                                  const std::vector<const codec::Codec*>& boards,
                                                  const std::vector<LayoutRole>& roles);

}  // namespace qv::entries
