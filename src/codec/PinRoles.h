#pragma once

#include <optional>
#include <tuple>

#include "codec/CodecGraph.h"

// What a pin is for, from its configuration default (or the one the kernel's use gives it,
// KernelPins.h) and its caps.
namespace qv::codec {

enum class PinDirection { Output, Input };

// The configuration default the resources use for a pin: the driven default of a pin the
// kernel drives, else the firmware's; nullptr for a node without either.
const PinConfig* pinConfigInUse(const Node& node);

// A pin complex with something behind it: its configuration default says something is
// connected, or the kernel drives it (a driven default).
bool isWiredPin(const Node& node);
// A pin the firmware calls unconnected and the kernel drives.
bool isKernelDrivenPin(const Node& node);
// A mic on a digital pin (a digital widget or a "Digital" connection type): its sound reaches
// the codec's input converters as any mic's does.
bool isDigitalMic(const Node& node);
// A pin carrying digital sound: S/PDIF or other digital device, HDMI or DisplayPort caps, or a
// digital widget that is not a digital mic.
bool isDigitalPin(const Node& node);
bool isWiredAnalogPin(const Node& node);
bool hasWiredAnalogPins(const Codec& codec);
// A pin whose device is built in: fixed connectivity or an internal location.
bool isBuiltInPin(const Node& node);

// The order the firmware gives a wired pin among the devices: its association (0 is reserved
// and comes last), then its sequence, then its node.
std::tuple<unsigned, unsigned, NodeId> devicePinOrder(const Node& pin);

// Line out, speaker, headphone and digital outputs are outputs; CD, line in, aux, mic and
// digital inputs are inputs; a pin whose caps lack that direction (a firmware that left a
// default unset says "Line Out" for input-only pins), and other devices, go by the pin caps,
// output first. Nothing for a node that is not a pin, or a pin whose caps allow neither (a pin
// without a Pincap line is taken to allow both).
std::optional<PinDirection> pinDirection(const Node& node);

}  // namespace qv::codec
