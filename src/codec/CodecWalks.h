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

// The hops of a codec's graph in both directions, made once per codec so that walking from
// every pin costs each walk no more than the connections it passes. Refers to the codec, which
// must outlive it.
class CodecWalker {
  public:
    explicit CodecWalker(const Codec& codec);

    // One path to every converter the pin reaches through mixers and selectors alone, best
    // first: fewest nodes, then fewest hops against a selection, then the connection lists'
    // order. Output pins lead to Audio Outputs, input pins to Audio Inputs; analog pins to
    // analog converters and digital pins to digital ones, but a digital mic to any input
    // converter (its sound is decoded to the same samples as an analog mic's). Nothing for a
    // node that is not a pin or has no direction.
    std::vector<PinPath> pinPaths(const Node& pin) const;
    // The first of pinPaths: the path the resources use for the pin.
    std::optional<PinPath> pinPath(const Node& pin) const;

    struct Hop {
        const Node* to;
        bool unselected;
    };

  private:
    const Node* find(NodeId nid) const { return nid < byId_.size() ? byId_[nid] : nullptr; }

    std::vector<const Node*> byId_;
    // Output walks follow a node's connection list to its sources; input walks go to the nodes
    // that list the current node.
    std::vector<std::vector<Hop>> sources_;
    std::vector<std::vector<Hop>> sinks_;
};

// One walk from one pin; a caller walking from several pins keeps a CodecWalker.
std::vector<PinPath> pinPaths(const Codec& codec, const Node& pin);
std::optional<PinPath> pinPath(const Codec& codec, const Node& pin);

}  // namespace qv::codec
