/*
 * Derives a pin's roles (wired, kernel-driven, digital, built in, input or output) and its sort
 * order among devices from its pin caps and the configuration default in use. pinConfigInUse is
 * the one place that prefers the kernel's driven default over the firmware's. Every other check
 * reads the default through it, so a kernel-driven pin is judged by its driven default everywhere.
 */
#include "codec/PinRoles.h"

#include <algorithm>

namespace qv::codec {

namespace {

constexpr std::uint32_t kPinCapOutput = 1u << 4;
constexpr std::uint32_t kPinCapInput = 1u << 5;
constexpr std::uint32_t kPinCapHdmi = 1u << 7;
constexpr std::uint32_t kPinCapDisplayPort = 1u << 24;
constexpr std::uint8_t kConnectionOtherDigital = 0x6;

}  // namespace

const PinConfig* pinConfigInUse(const Node& node) {
    if (node.drivenDefault) {
        // The pointer points into the node and stays valid only as long as the node does.
        return &*node.drivenDefault;
    }
    return node.pinDefault ? &*node.pinDefault : nullptr;
}

bool isWiredPin(const Node& node) {
    const PinConfig* config = pinConfigInUse(node);
    return node.kind == NodeKind::PinComplex && config && config->wired();
}

bool isKernelDrivenPin(const Node& node) {
    return node.kind == NodeKind::PinComplex && node.drivenDefault.has_value();
}

bool isDigitalMic(const Node& node) {
    const PinConfig* config = pinConfigInUse(node);
    // Connection type 6 is the one the connection type names call "Digital".
    return node.kind == NodeKind::PinComplex && config && config->device == DefaultDevice::MicIn &&
           (node.isDigital() || config->connectionType == kConnectionOtherDigital);
}

bool isDigitalPin(const Node& node) {
    const std::uint32_t caps = node.pinCaps.value_or(0);
    const PinConfig* config = pinConfigInUse(node);
    // Digital caps or a digital device are tested first, so a mic default does not keep a pin with
    // HDMI or DisplayPort caps from counting as digital; only the digital-widget test excludes
    // digital mics. A node without pin caps counts as having none here.
    if ((caps & (kPinCapHdmi | kPinCapDisplayPort)) != 0 || (config && config->digitalDevice())) {
        return true;
    }
    return node.isDigital() && !isDigitalMic(node);
}

bool isWiredAnalogPin(const Node& node) {
    return isWiredPin(node) && !isDigitalPin(node);
}

bool hasWiredAnalogPins(const Codec& codec) {
    return std::ranges::any_of(codec.nodes, isWiredAnalogPin);
}

std::tuple<unsigned, unsigned, NodeId> devicePinOrder(const Node& pin) {
    // Precondition: the pin has a configuration default in use, as every wired pin does.
    const PinConfig& config = *pinConfigInUse(pin);
    // Association 0 becomes 16 so it sorts after 1 through 15: (1, 0, 0x14) comes before (1, 1,
    // 0x15), and both come before a pin in association 0.
    return {config.association == 0 ? 16u : config.association, config.sequence, pin.nid};
}

bool isBuiltInPin(const Node& node) {
    const PinConfig* config = pinConfigInUse(node);
    // A gross location of 1 is internal.
    return config &&
           (config->connectivity == PortConnectivity::Fixed || config->grossLocation == 1);
}

std::optional<PinDirection> pinDirection(const Node& node) {
    if (node.kind != NodeKind::PinComplex) {
        return std::nullopt;
    }
    // Missing caps allow both directions here, whereas isDigitalPin treats missing caps as none.
    const std::uint32_t caps = node.pinCaps.value_or(kPinCapOutput | kPinCapInput);
    const bool canOutput = (caps & kPinCapOutput) != 0;
    const bool canInput = (caps & kPinCapInput) != 0;
    std::optional<PinDirection> byDevice;
    if (const PinConfig* config = pinConfigInUse(node)) {
        switch (config->device) {
            case DefaultDevice::LineOut:
            case DefaultDevice::Speaker:
            case DefaultDevice::Headphone:
            case DefaultDevice::SpdifOut:
            case DefaultDevice::DigitalOtherOut:
                byDevice = PinDirection::Output;
                break;
            case DefaultDevice::CD:
            case DefaultDevice::LineIn:
            case DefaultDevice::Aux:
            case DefaultDevice::MicIn:
            case DefaultDevice::SpdifIn:
            case DefaultDevice::DigitalOtherIn:
                byDevice = PinDirection::Input;
                break;
            default:
                break;
        }
    }
    // The device's direction counts only if the caps allow it: a Line Out default on an input-only
    // pin falls through to Input.
    if (byDevice == PinDirection::Output && canOutput) {
        return byDevice;
    }
    if (byDevice == PinDirection::Input && canInput) {
        return byDevice;
    }
    if (canOutput) {
        return PinDirection::Output;
    }
    if (canInput) {
        return PinDirection::Input;
    }
    return std::nullopt;
}

}  // namespace qv::codec
