#pragma once

#include <optional>
#include <string>

#include "codec/CodecGraph.h"
#include "codec/DriverResources.h"
#include "codec/PinRoles.h"

// Builds the driver's resources for a codec from its graph alone (the rules, and why, are in
// docs/codec-resources.md).
namespace qv::codec {

struct CodecResources {
    // One path map, whose PathMapID is the layout number.
    PlatformResource platform;
    // One PathMapRef entry for the codec.
    LayoutResource layout;
    // The HDAConfigDefault entry for the codec and the layout.
    ConfigDefaultEntry configDefault;
};

// The name a layout gives the device behind a pin: "LineOut", "IntSpeaker", "Headphone",
// "SPDIFOut", "HDMI", "Mic" (built in), "ExtMic" (on a jack), "LineIn" or "SPDIFIn".
std::string layoutDeviceName(const Node& pin, PinDirection direction);

// The microphone boost a pin's chain node gets, in steps of its input amplifier: a mic pin
// whose input amplifier has steps gets 2 when built in and 1 on a jack, never past the
// amplifier's steps; nothing for any other node.
std::optional<std::int64_t> micBoost(const Node& pin);

// Why the codec gets no resources: it has no wired analog pin (an HDMI codec, a modem), or none
// of them reaches a converter; nothing when it can have them.
std::optional<std::string> whyNoResources(const Codec& codec);

// The resources of a codec; for one whyNoResources refuses they route no analog device.
CodecResources buildResources(const Codec& codec, std::int64_t layout);

}  // namespace qv::codec
