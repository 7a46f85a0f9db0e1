#pragma once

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
// "SPDIFOut", "HDMI", "Mic", "LineIn" or "SPDIFIn".
std::string layoutDeviceName(const Node& pin, PinDirection direction);

CodecResources buildResources(const Codec& codec, std::int64_t layout);

}  // namespace qv::codec
