#pragma once

#include <optional>
#include <vector>

#include "codec/CodecGraph.h"
#include "codec/PinRoles.h"

// Walks of the codec graph from a pin to the converters it can reach. Mixers feeding each other
// are normal, so every walk visits a node at most once.
namespace qv::codec {

// A chain of nodes in the order the driver's resources list it: for an output the pin, the
// mixers and selectors, then the Audio Output; for an input the Audio Input, the mixers and
// selectors, then the pin.
struct PinPath {
    PinDirection direction = PinDirection::Output;
    std::vector<NodeId> chain;
    // Hops that leave a node through an entry other than the one its connection list selects.
    unsigned unselectedHops = 0;

    NodeId converter() const {
        return direction == PinDirection::Output ? chain.back() : chain.front();
    }
    bool operator==(const PinPath&) const = default;
};

// One path to every converter the pin reaches through mixers and selectors alone, best first:
// fewest nodes, then fewest hops against a selection, then the connection lists' order. Output pins
// lead to Audio Outputs, input pins to Audio Inputs, analog pins to analog converters and digital
// pins to digital ones. Nothing for a node that is not a pin or has no direction.
std::vector<PinPath> pinPaths(const Codec& codec, const Node& pin);

// The first of pinPaths: the path the resources use for the pin.
std::optional<PinPath> pinPath(const Codec& codec, const Node& pin);

}  // namespace qv::codec
