#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "codec/CodecGraph.h"
#include "codec/DriverResources.h"

// What a layout does with the board's pins: the pins its chains drive or listen to, and the
// configuration defaults its pin configuration gives them.
namespace qv::entries {

// The chains of the path maps the layout refers to, in the platform files' order.
std::vector<const codec::Chain*> referencedChains(const codec::ResourceSet& resources);

struct ChainPin {
    codec::NodeId pin = 0;
    // Driven as an output (the chain starts at the pin), else taken as an input.
    bool output = true;
};

// The pin at the end of each chain of the path maps the layout refers to, with the way the
// chain uses it; chains whose pin end is not a pin of the board are left out.
std::vector<ChainPin> chainPins(const codec::ResourceSet& resources, const codec::Codec& board);

// The configuration defaults the layout's pin configuration gives the board's pins: each pin's
// default in use with the bytes the layout's ConfigData sets for it (verbs for the board's
// address, or for address 0 as AppleALC writes them). Nothing when the resources hold no
// configuration entry for the codec and layout.
std::optional<std::map<codec::NodeId, std::uint32_t>> layoutPinDefaults(
    const codec::ResourceSet& resources, const codec::Codec& board);

// Whether two configuration defaults agree on what the board has behind the pin: location,
// device, connection type and colour (association and sequence are the driver's).
bool sameDevice(std::uint32_t a, std::uint32_t b);

}  // namespace qv::entries
