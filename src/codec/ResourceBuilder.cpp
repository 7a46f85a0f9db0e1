#include "codec/ResourceBuilder.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "codec/CodecName.h"
#include "codec/CodecWalks.h"
#include "codec/ConfigVerbs.h"

namespace qv::codec {

namespace {

constexpr std::uint32_t kPinCapHdmi = 1u << 7;
constexpr std::uint32_t kPinCapDisplayPort = 1u << 24;
constexpr std::int64_t kBuiltInMicBoost = 2;
constexpr std::int64_t kJackMicBoost = 1;

// The pins that get a device, in their order.
std::vector<const Node*> devicePins(const Codec& codec) {
    std::vector<const Node*> pins;
    for (const Node& node : codec.nodes) {
        if (isWiredPin(node) && pinDirection(node)) {
            pins.push_back(&node);
        }
    }
    std::ranges::stable_sort(pins, {}, [](const Node* pin) { return devicePinOrder(*pin); });
    return pins;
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
// publishes the volume, the first with a mute the mute; a mic pin gets its boost.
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
        const bool inputPin =
            node.kind == NodeKind::PinComplex && path.direction == PinDirection::Input;
        chain.push_back({nid, published ? std::optional<ChainAmp>(amp) : std::nullopt,
                         inputPin ? micBoost(node) : std::nullopt});
    }
    return chain;
}

// The path of a pin: the best one to a converter no earlier device took, else the best one.
std::optional<PinPath> choosePath(const CodecWalker& walker, const Node& pin,
                                  std::set<NodeId>& usedConverters) {
    std::vector<PinPath> paths = walker.pinPaths(pin);
    if (paths.empty()) {
        return std::nullopt;
    }
    auto own = std::ranges::find_if(
        paths, [&](const PinPath& path) { return !usedConverters.contains(path.converter()); });
    const PinPath& chosen = own != paths.end() ? *own : paths.front();
    usedConverters.insert(chosen.converter());
    return chosen;
}

// The pin defaults of every pin (the driven default of a pin the kernel drives), EAPD on for
// wired pins that have it, and the kernel's pin control for the pins it drives.
plist::Data configData(const Codec& codec) {
    plist::Data bytes;
    for (const Node& node : codec.nodes) {
        const PinConfig* config = pinConfigInUse(node);
        if (node.kind != NodeKind::PinComplex || !config) {
            continue;
        }
        appendPinDefault(bytes, codec.address, node.nid, config->raw);
        if (isWiredPin(node) && node.hasEapd()) {
            appendVerb(bytes, codec.address, node.nid, kSetEapd, kEapdOn);
        }
        if (isKernelDrivenPin(node) && node.pinControl) {
            appendVerb(bytes, codec.address, node.nid, kSetPinControl, *node.pinControl);
        }
    }
    return bytes;
}

// The verbs of configData that sleep undoes.
plist::Data wakeVerbs(const plist::Data& configData) {
    plist::Data wake;
    for (std::size_t offset = 0; offset + 4 <= configData.size(); offset += 4) {
        if (verbAt(configData, offset).lostInSleep()) {
            wake.insert(wake.end(), configData.begin() + static_cast<std::ptrdiff_t>(offset),
                        configData.begin() + static_cast<std::ptrdiff_t>(offset + 4));
        }
    }
    return wake;
}

// Mic jacks after the first are named apart from it, as the driver's own layouts name a front
// and a rear mic (or a headset and a dock mic): LineIn, then Mic, whichever no other input of
// the layout has; the sound settings show inputs by these names alone. Names the other inputs
// have are theirs: a line jack stays LineIn, a built-in mic Mic.
std::vector<std::string> distinctInputNames(std::vector<std::string> names) {
    static const std::string kJackMic = "ExtMic";
    static const std::string kAlternatives[] = {"LineIn", "Mic"};
    std::vector<std::string> taken;
    std::ranges::copy_if(names, std::back_inserter(taken),
                         [](const std::string& name) { return name != kJackMic; });
    bool firstJackMic = true;
    for (std::string& name : names) {
        if (name != kJackMic) {
            continue;
        }
        if (firstJackMic) {
            firstJackMic = false;
            continue;
        }
        for (const std::string& alternative : kAlternatives) {
            if (std::ranges::find(taken, alternative) == taken.end()) {
                name = alternative;
                taken.push_back(alternative);
                break;
            }
        }
    }
    return names;
}

}  // namespace

std::string layoutDeviceName(const Node& pin, PinDirection direction) {
    const PinConfig& config = *pinConfigInUse(pin);
    if (direction == PinDirection::Input) {
        if (isDigitalPin(pin)) {
            return "SPDIFIn";
        }
        if (config.device == DefaultDevice::MicIn) {
            return isBuiltInPin(pin) ? "Mic" : "ExtMic";
        }
        return "LineIn";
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
            return isBuiltInPin(pin) ? "IntSpeaker" : "LineOut";
        default:
            return "LineOut";
    }
}

std::optional<std::int64_t> micBoost(const Node& pin) {
    const PinConfig* config = pinConfigInUse(pin);
    if (pin.kind != NodeKind::PinComplex || !config || config->device != DefaultDevice::MicIn ||
        !pin.ampIn || !pin.ampIn->hasVolume()) {
        return std::nullopt;
    }
    return std::min<std::int64_t>(isBuiltInPin(pin) ? kBuiltInMicBoost : kJackMicBoost,
                                  pin.ampIn->steps);
}

std::optional<std::string> whyNoResources(const Codec& codec) {
    const CodecWalker walker(codec);
    std::size_t analog = 0;
    for (const Node* pin : devicePins(codec)) {
        if (isDigitalPin(*pin)) {
            continue;
        }
        if (walker.pinPath(*pin)) {
            return std::nullopt;
        }
        ++analog;
    }
    const std::string codecText =
        codecDisplayName(codec) + " at address " + std::to_string(codec.address);
    if (analog == 0) {
        return codecText +
               " has no wired analog pin (an HDMI or modem codec has none): the driver's "
               "resources are for a codec with speakers, jacks or mics";
    }
    return codecText + ": none of its " + std::to_string(analog) +
           " wired analog pins reaches a converter through the codec graph";
}

CodecResources buildResources(const Codec& codec, std::int64_t layout) {
    const CodecWalker walker(codec);
    PathMapGroup inputs, analogOutputs, digitalOutputs;
    PathMapReference reference{{codec.vendorId}, {}, {}, layout};
    std::vector<std::string> digitalNames;
    std::set<NodeId> usedConverters;
    for (const Node* pin : devicePins(codec)) {
        std::optional<PinPath> path = choosePath(walker, *pin, usedConverters);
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
    reference.inputs = distinctInputNames(std::move(reference.inputs));

    PathMap pathMap{layout, {}};
    for (PathMapGroup* group : {&inputs, &analogOutputs, &digitalOutputs}) {
        if (!group->devices.empty()) {
            pathMap.groups.push_back(std::move(*group));
        }
    }
    CodecResources resources;
    resources.platform.pathMaps.push_back(std::move(pathMap));
    resources.layout = LayoutResource{layout, {std::move(reference)}};
    plist::Data verbs = configData(codec);
    plist::Data wake = wakeVerbs(verbs);
    const bool reinit = !wake.empty();
    resources.configDefault =
        ConfigDefaultEntry{codecDisplayName(codec) + ", layout " + std::to_string(layout),
                           codec.vendorId,
                           layout,
                           std::move(verbs),
                           std::move(wake),
                           reinit,
                           {}};
    return resources;
}

}  // namespace qv::codec
