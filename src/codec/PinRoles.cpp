#include "codec/PinRoles.h"

#include <algorithm>

namespace qv::codec {

namespace {

constexpr std::uint32_t kPinCapOutput = 1u << 4;
constexpr std::uint32_t kPinCapInput = 1u << 5;
constexpr std::uint32_t kPinCapHdmi = 1u << 7;
constexpr std::uint32_t kPinCapDisplayPort = 1u << 24;

}  // namespace

bool isWiredPin(const Node& node) {
    return node.kind == NodeKind::PinComplex && node.pinDefault && node.pinDefault->wired();
}

bool isDigitalPin(const Node& node) {
    const std::uint32_t caps = node.pinCaps.value_or(0);
    return node.isDigital() || (caps & (kPinCapHdmi | kPinCapDisplayPort)) != 0 ||
           (node.pinDefault && node.pinDefault->digitalDevice());
}

bool isWiredAnalogPin(const Node& node) {
    return isWiredPin(node) && !isDigitalPin(node);
}

bool hasWiredAnalogPins(const Codec& codec) {
    return std::ranges::any_of(codec.nodes, isWiredAnalogPin);
}

std::optional<PinDirection> pinDirection(const Node& node) {
    if (node.kind != NodeKind::PinComplex) {
        return std::nullopt;
    }
    const std::uint32_t caps = node.pinCaps.value_or(kPinCapOutput | kPinCapInput);
    const bool canOutput = (caps & kPinCapOutput) != 0;
    const bool canInput = (caps & kPinCapInput) != 0;
    std::optional<PinDirection> byDevice;
    if (node.pinDefault) {
        switch (node.pinDefault->device) {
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
    if (byDevice == PinDirection::Output && (canOutput || !canInput)) {
        return byDevice;
    }
    if (byDevice == PinDirection::Input && (canInput || !canOutput)) {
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
