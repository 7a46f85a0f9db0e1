#pragma once

#include <optional>

#include "codec/CodecGraph.h"

// What a pin is for, from its configuration default and its caps.
namespace qv::codec {

enum class PinDirection { Output, Input };

// A pin complex whose configuration default says something is connected to it.
bool isWiredPin(const Node& node);
// A pin carrying digital sound: S/PDIF or other digital device, HDMI or DisplayPort caps, or a
// digital widget.
bool isDigitalPin(const Node& node);
bool isWiredAnalogPin(const Node& node);
bool hasWiredAnalogPins(const Codec& codec);

// Line out, speaker, headphone and digital outputs are outputs; CD, line in, aux, mic and
// digital inputs are inputs, unless the pin caps allow only the other direction (a firmware
// that left a default unset says "Line Out" for input-only pins); other devices go by the pin
// caps, output first. Nothing for a node that is not a pin or a pin that can do neither.
std::optional<PinDirection> pinDirection(const Node& node);

}  // namespace qv::codec
