/*
 * Maps a board's wired analog pins to layout roles, and picks one silicon pin per role by vote
 * across boards. candidateRoles lists a pin's possible roles from its configuration default: its
 * device, whether it is built in, and whether it sits at the front. For rear line outs it also
 * reads the sequence within the board's lowest line-out association. boardRole returns the first
 * candidate that the requested role list holds. referencePins walks the roles in order, takes one
 * vote from each board for its first eligible pin, and never reuses a pin chosen for an earlier
 * role.
 */
#include "entries/LayoutRoles.h"

#include <algorithm>

#include "codec/PinRoles.h"

namespace qv::entries {

namespace {

using codec::DefaultDevice;
using codec::Node;
using codec::PinConfig;

// Capability bits tested in the silicon pin's pinCaps: output roles need the first, input roles
// the second.
constexpr std::uint32_t kPinCapOut = 1u << 4;
constexpr std::uint32_t kPinCapIn = 1u << 5;
constexpr std::uint8_t kFront = 2;

// Outputs and headphones need an output-capable pin; mics and line in need input.
bool isOutputRole(LayoutRole role) {
    switch (role) {
        case LayoutRole::FrontOut:
        case LayoutRole::CenterLfeOut:
        case LayoutRole::RearOut:
        case LayoutRole::SideOut:
        case LayoutRole::FrontHeadphone:
        case LayoutRole::Speaker:
        case LayoutRole::Headphone:
            return true;
        default:
            return false;
    }
}

bool isFrontJack(const PinConfig& config) {
    return config.grossLocation == 0 && config.geometricLocation == kFront;
}

// A rear line out of the board's main multichannel group: the lowest association among its
// wired rear line-out jacks.
bool isMainLineOut(const codec::Codec& board, const PinConfig& config) {
    // Any wired, non-built-in line-out or speaker pin that is not at the front counts as a rear
    // line out here.
    auto rearLineOut = [](const Node& node) {
        const PinConfig* other = codec::pinConfigInUse(node);
        return other && codec::isWiredAnalogPin(node) && !codec::isBuiltInPin(node) &&
               !isFrontJack(*other) &&
               (other->device == DefaultDevice::LineOut || other->device == DefaultDevice::Speaker);
    };
    // Starting at 16 and treating association 0 as 16 keeps 0 from being chosen as lowest; e.g.
    // associations 0 and 2 give 2, and a board with no rear line out keeps 16.
    unsigned lowest = 16;
    for (const Node& node : board.nodes) {
        if (node.kind == codec::NodeKind::PinComplex && rearLineOut(node)) {
            const unsigned association = codec::pinConfigInUse(node)->association;
            lowest = std::min(lowest, association == 0 ? 16u : association);
        }
    }
    return config.association == lowest;
}

std::vector<LayoutRole> lineOutRoles(const codec::Codec& board, const PinConfig& config) {
    if (!isMainLineOut(board, config)) {
        return {};
    }
    // Sequences 3 and 4 both map to the side out; any other sequence gives no role.
    switch (config.sequence) {
        case 0:
            return {LayoutRole::FrontOut};
        case 1:
            return {LayoutRole::CenterLfeOut};
        case 2:
            return {LayoutRole::RearOut};
        case 3:
        case 4:
            return {LayoutRole::SideOut};
        default:
            return {};
    }
}

// The roles the pin could serve, the more particular first.
std::vector<LayoutRole> candidateRoles(const codec::Codec& board, const Node& pin,
                                       const PinConfig& config) {
    const bool builtIn = codec::isBuiltInPin(pin);
    const bool front = isFrontJack(config);
    switch (config.device) {
        case DefaultDevice::LineOut:
        case DefaultDevice::Speaker:
            // A built-in line out or speaker is the laptop speaker; a front line out has no role.
            if (builtIn) {
                return {LayoutRole::Speaker};
            }
            return front ? std::vector<LayoutRole>{} : lineOutRoles(board, config);
        case DefaultDevice::Headphone:
            if (builtIn) {
                return {};
            }
            // A front headphone jack lists the desktop role first, so desktop role lists pick
            // FrontHeadphone and laptop lists fall through to Headphone.
            return front ? std::vector{LayoutRole::FrontHeadphone, LayoutRole::Headphone}
                         : std::vector{LayoutRole::Headphone};
        case DefaultDevice::MicIn:
            if (builtIn) {
                return {LayoutRole::InternalMic};
            }
            return front ? std::vector{LayoutRole::FrontMic, LayoutRole::HeadsetMic}
                         : std::vector{LayoutRole::RearMic, LayoutRole::HeadsetMic};
        case DefaultDevice::LineIn:
        case DefaultDevice::Aux:
            // Line in and aux only serve as the rear line in; built-in or front ones have no role.
            return builtIn || front ? std::vector<LayoutRole>{}
                                    : std::vector{LayoutRole::RearLineIn};
        default:
            return {};
    }
}

bool canServe(const Node& siliconPin, LayoutRole role) {
    const std::uint32_t needed = isOutputRole(role) ? kPinCapOut : kPinCapIn;
    // A silicon pin without pinCaps is accepted for any role.
    return siliconPin.kind == codec::NodeKind::PinComplex &&
           (!siliconPin.pinCaps || (*siliconPin.pinCaps & needed) != 0);
}

}  // namespace

std::string_view roleName(LayoutRole role) {
    switch (role) {
        case LayoutRole::FrontOut:
            return "front out";
        case LayoutRole::CenterLfeOut:
            return "centre/LFE out";
        case LayoutRole::RearOut:
            return "rear out";
        case LayoutRole::SideOut:
            return "side out";
        case LayoutRole::RearMic:
            return "rear mic";
        case LayoutRole::RearLineIn:
            return "rear line in";
        case LayoutRole::FrontHeadphone:
            return "front headphone";
        case LayoutRole::FrontMic:
            return "front mic";
        case LayoutRole::Speaker:
            return "speaker";
        case LayoutRole::Headphone:
            return "headphone";
        case LayoutRole::InternalMic:
            return "internal mic";
        case LayoutRole::HeadsetMic:
            return "headset mic";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

std::optional<LayoutRole> boardRole(const codec::Codec& board, const Node& pin,
                                    const std::vector<LayoutRole>& roles) {
    const PinConfig* config = codec::pinConfigInUse(pin);
    if (!config || !codec::isWiredAnalogPin(pin)) {
        return std::nullopt;
    }
    // With the laptop roles, a front mic jack's candidates FrontMic and HeadsetMic give
    // HeadsetMic, since FrontMic is not in the list.
    for (LayoutRole role : candidateRoles(board, pin, *config)) {
        if (std::ranges::find(roles, role) != roles.end()) {
            return role;
        }
    }
    return std::nullopt;
}

std::map<LayoutRole, codec::NodeId> referencePins(const codec::Codec& silicon,
                                                  const std::vector<const codec::Codec*>& boards,
                                                  const std::vector<LayoutRole>& roles) {
    std::map<LayoutRole, codec::NodeId> chosen;
    // Pins chosen for earlier roles are excluded, so the order of `roles` decides conflicts.
    auto taken = [&](codec::NodeId nid) {
        return std::ranges::any_of(chosen, [&](const auto& entry) { return entry.second == nid; });
    };
    for (LayoutRole role : roles) {
        std::map<codec::NodeId, std::size_t> votes;
        for (const codec::Codec* board : boards) {
            std::vector<const Node*> pins;
            for (const Node& node : board->nodes) {
                // The board's node is matched to the silicon node by the same id, and the
                // silicon's capabilities decide eligibility.
                const Node* siliconPin = codec::findNode(silicon, node.nid);
                if (siliconPin && canServe(*siliconPin, role) && !taken(node.nid) &&
                    boardRole(*board, node, roles) == role) {
                    pins.push_back(&node);
                }
            }
            if (!pins.empty()) {
                // A board with several pins of the role votes only for its first by
                // codec::devicePinOrder.
                const Node* first = *std::ranges::min_element(
                    pins, {}, [](const Node* pin) { return codec::devicePinOrder(*pin); });
                ++votes[first->nid];
            }
        }
        // The map is in node order, so the first of equal counts is the lower node.
        const auto best = std::ranges::max_element(
            votes, [](const auto& a, const auto& b) { return a.second < b.second; });
        // A role that no board voted for gets no entry in the map.
        if (best != votes.end()) {
            chosen.emplace(role, best->first);
        }
    }
    return chosen;
}

}  // namespace qv::entries
