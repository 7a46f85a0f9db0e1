#pragma once

#include <optional>

#include "codec/CodecGraph.h"

// Pins the firmware calls unconnected but the kernel drives: laptops often mark a headset
// jack's mic pin 0x411111f0 and leave it to the operating system's driver, whose pin control
// ("Pin-ctls") then shows what the pin is used for.
namespace qv::codec {

enum class KernelUse { MicJack, HeadphoneJack };

// What the kernel uses a pin for, where its configuration default says "no physical
// connection": input with a mic bias the pin can give (VREF_50, VREF_80 or VREF_100) is a mic
// jack, headphone drive (HP) on a pin that can output a headphone jack. Nothing for any other
// node.
std::optional<KernelUse> kernelUse(const Node& node);

// Gives each pin with a kernel use its `drivenDefault`: a jack (with jack detection where its
// caps have presence detect) at the firmware's place, 1/8", as a mic in or a headphone, in an
// association after every wired pin's (sequence 0), or past association 14 in association 15
// after the sequences already there.
void addDrivenDefaults(Codec& codec);

}  // namespace qv::codec
