#include "codec/ResourceBuilder.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "codec/CodecName.h"
#include "codec/CodecWalks.h"
#include "codec/ConfigVerbs.h"

namespace qv::codec {

namespace {

constexpr std::uint32_t kPinCapHdmi = 1u << 7;
constexpr std::uint32_t kPinCapDisplayPort = 1u << 24;

bool builtIn(const PinConfig& config) {
    return config.connectivity == PortConnectivity::Fixed || config.grossLocation == 1;
}

// Pins in the order their devices are listed: by association (0 is reserved and comes last),
// then sequence, then node.
auto pinOrder(const Node& pin) {
    const PinConfig& config = *pin.pinDefault;
    return std::make_tuple(config.association == 0 ? 16 : config.association, config.sequence,
                           pin.nid);
}

// One amplifier of a node, and whether it sits on the node's input.
struct AmpChoice {
    const AmpCaps* caps;
    bool input;
};

// The amplifiers on the chain's way through a node: a pin's own direction only (a pin's input
// amplifier boosts what comes in from the jack, its output amplifier drives the jack); any
// other node's output amplifier, then its input amplifier.
std::vector<AmpChoice> ampsOnTheWay(const Node& node, PinDirection direction) {
    std::vector<AmpChoice> amps;
    const bool pin = node.kind == NodeKind::PinComplex;
    if (node.ampOut && (!pin || direction == PinDirection::Output)) {
        amps.push_back({&*node.ampOut, false});
    }
    if (node.ampIn && (!pin || direction == PinDirection::Input)) {
        amps.push_back({&*node.ampIn, true});
    }
    return amps;
}

// The chain of a path with its amplifiers: the first node (in the chain's order) with a volume
// publishes the volume, the first with a mute the mute.
Chain chainOf(const Codec& codec, const PinPath& path) {
    Chain chain;
    bool volumeDone = false;
    bool muteDone = false;
    for (NodeId nid : path.chain) {
        const Node& node = *findNode(codec, nid);
        ChainAmp amp;
        amp.channels = (node.wcaps & 1u) != 0 ? 2 : 1;
        for (const AmpChoice& choice : ampsOnTheWay(node, path.direction)) {
            if (!volumeDone && choice.caps->hasVolume()) {
                volumeDone = amp.publishVolume = true;
                amp.volumeInputAmp = choice.input;
            }
            if (!muteDone && choice.caps->mute) {
                muteDone = amp.publishMute = true;
                amp.muteInputAmp = choice.input;
            }
        }
        const bool published = amp.publishVolume || amp.publishMute;
        chain.push_back({nid, published ? std::optional<ChainAmp>(amp) : std::nullopt});
    }
    return chain;
}

// The path of a pin: the best one to a converter no earlier device took, else the best one.
std::optional<PinPath> choosePath(const Codec& codec, const Node& pin,
                                  std::set<NodeId>& usedConverters) {
    std::vector<PinPath> paths = pinPaths(codec, pin);
    if (paths.empty()) {
        return std::nullopt;
    }
    auto own = std::ranges::find_if(
        paths, [&](const PinPath& path) { return !usedConverters.contains(path.converter()); });
    const PinPath& chosen = own != paths.end() ? *own : paths.front();
    usedConverters.insert(chosen.converter());
    return chosen;
}

plist::Data configData(const Codec& codec) {
    plist::Data bytes;
    for (const Node& node : codec.nodes) {
        if (node.kind != NodeKind::PinComplex || !node.pinDefault) {
            continue;
        }
        appendPinDefault(bytes, codec.address, node.nid, node.pinDefault->raw);
        if (isWiredPin(node) && node.hasEapd()) {
            appendVerb(bytes, codec.address, node.nid, kSetEapd, kEapdOn);
        }
    }
    return bytes;
}

}  // namespace

std::string layoutDeviceName(const Node& pin, PinDirection direction) {
    const PinConfig& config = *pin.pinDefault;
    if (direction == PinDirection::Input) {
        if (isDigitalPin(pin)) {
            return "SPDIFIn";
        }
        return config.device == DefaultDevice::MicIn ? "Mic" : "LineIn";
    }
    if ((pin.pinCaps.value_or(0) & (kPinCapHdmi | kPinCapDisplayPort)) != 0) {
        return "HDMI";
    }
    if (isDigitalPin(pin)) {
        return "SPDIFOut";
    }
    switch (config.device) {
        case DefaultDevice::Headphone:
            return "Headphone";
        case DefaultDevice::Speaker:
        case DefaultDevice::LineOut:
            return builtIn(config) ? "IntSpeaker" : "LineOut";
        default:
            return "LineOut";
    }
}

CodecResources buildResources(const Codec& codec, std::int64_t layout) {
    std::vector<const Node*> pins;
    for (const Node& node : codec.nodes) {
        if (isWiredPin(node) && pinDirection(node)) {
            pins.push_back(&node);
        }
    }
    std::ranges::stable_sort(pins, {}, [](const Node* pin) { return pinOrder(*pin); });

    PathMapGroup inputs, analogOutputs, digitalOutputs;
    PathMapReference reference{{codec.vendorId}, {}, {}, layout};
    std::vector<std::string> digitalNames;
    std::set<NodeId> usedConverters;
    for (const Node* pin : pins) {
        std::optional<PinPath> path = choosePath(codec, *pin, usedConverters);
        if (!path) {
            continue;
        }
        PathMapDevice device{{chainOf(codec, *path)}};
        std::string name = layoutDeviceName(*pin, path->direction);
        if (path->direction == PinDirection::Input) {
            inputs.devices.push_back(std::move(device));
            reference.inputs.push_back(std::move(name));
        } else if (isDigitalPin(*pin)) {
            digitalOutputs.devices.push_back(std::move(device));
            digitalNames.push_back(std::move(name));
        } else {
            analogOutputs.devices.push_back(std::move(device));
            reference.outputs.push_back(std::move(name));
        }
    }
    reference.outputs.insert(reference.outputs.end(), digitalNames.begin(), digitalNames.end());

    PathMap pathMap{layout, {}};
    for (PathMapGroup* group : {&inputs, &analogOutputs, &digitalOutputs}) {
        if (!group->devices.empty()) {
            pathMap.groups.push_back(std::move(*group));
        }
    }
    CodecResources resources;
    resources.platform.pathMaps.push_back(std::move(pathMap));
    resources.layout = LayoutResource{layout, {std::move(reference)}};
    resources.configDefault =
        ConfigDefaultEntry{codecDisplayName(codec) + ", layout " + std::to_string(layout),
                           codec.vendorId, layout, configData(codec)};
    return resources;
}

}  // namespace qv::codec
