#include "codec/CodecWalks.h"

#include <algorithm>
#include <queue>
#include <tuple>

namespace qv::codec {

namespace {

// Lexicographic cost of a path so far; `order` breaks ties by the order of discovery.
struct Cost {
    std::size_t length = 0;
    unsigned unselectedHops = 0;
    std::size_t order = 0;

    auto key() const { return std::tie(length, unselectedHops, order); }
    bool operator<(const Cost& other) const { return key() < other.key(); }
    bool operator>(const Cost& other) const { return other < *this; }
};

// A hop in walking order and whether it goes against the selection of the node that lists
// the other.
struct Hop {
    const Node* to;
    bool unselected;
};

// The hops a walk can take from each node: output walks follow a node's connection list to its
// sources, input walks go to the nodes that list the current node. Made once per walk, so a
// walk costs no more than the codec's connections.
class HopIndex {
  public:
    HopIndex(const Codec& codec, PinDirection direction) {
        NodeId largest = 0;
        for (const Node& node : codec.nodes) {
            largest = std::max(largest, node.nid);
        }
        byId_.assign(std::size_t{largest} + 1, nullptr);
        for (const Node& node : codec.nodes) {
            byId_[node.nid] = &node;
        }
        hops_.resize(byId_.size());
        for (const Node& node : codec.nodes) {
            for (std::size_t i = 0; i < node.connections.size(); ++i) {
                const Node* source = find(node.connections[i]);
                if (!source) {
                    continue;
                }
                const bool unselected = node.selected && *node.selected != i;
                if (direction == PinDirection::Output) {
                    hops_[node.nid].push_back({source, unselected});
                } else {
                    hops_[source->nid].push_back({&node, unselected});
                }
            }
        }
    }

    const Node* find(NodeId nid) const { return nid < byId_.size() ? byId_[nid] : nullptr; }
    const std::vector<Hop>& hopsFrom(NodeId nid) const { return hops_[nid]; }
    std::size_t size() const { return byId_.size(); }

  private:
    std::vector<const Node*> byId_;
    std::vector<std::vector<Hop>> hops_;
};

struct Reached {
    Cost cost;
    std::optional<NodeId> parent;
    bool seen = false;
    bool settled = false;
};

bool isPassThrough(const Node& node) {
    return node.kind == NodeKind::AudioMixer || node.kind == NodeKind::AudioSelector;
}

}  // namespace

std::vector<PinPath> pinPaths(const Codec& codec, const Node& pin) {
    const std::optional<PinDirection> direction = pinDirection(pin);
    if (!direction) {
        return {};
    }
    const NodeKind converterKind =
        *direction == PinDirection::Output ? NodeKind::AudioOutput : NodeKind::AudioInput;
    const bool digital = isDigitalPin(pin);
    const HopIndex index(codec, *direction);
    if (!index.find(pin.nid)) {
        return {};
    }

    std::vector<Reached> reached(index.size());
    using Entry = std::pair<Cost, NodeId>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    std::size_t order = 0;
    reached[pin.nid].seen = true;
    queue.push({Cost{}, pin.nid});
    std::vector<NodeId> converters;
    while (!queue.empty()) {
        const auto [cost, nid] = queue.top();
        queue.pop();
        if (reached[nid].settled) {
            continue;
        }
        reached[nid].settled = true;
        const Node& node = *index.find(nid);
        if (node.kind == converterKind && node.isDigital() == digital) {
            converters.push_back(nid);
            continue;
        }
        if (nid != pin.nid && !isPassThrough(node)) {
            continue;
        }
        for (const Hop& hop : index.hopsFrom(nid)) {
            const Cost next{cost.length + 1, cost.unselectedHops + (hop.unselected ? 1u : 0u),
                            ++order};
            Reached& target = reached[hop.to->nid];
            if (target.settled || (target.seen && !(next < target.cost))) {
                continue;
            }
            target = Reached{next, nid, true, false};
            queue.push({next, hop.to->nid});
        }
    }

    std::vector<PinPath> paths;
    for (NodeId converter : converters) {
        PinPath path;
        path.direction = *direction;
        path.unselectedHops = reached[converter].cost.unselectedHops;
        for (std::optional<NodeId> at = converter; at; at = reached[*at].parent) {
            path.chain.push_back(*at);
        }
        if (*direction == PinDirection::Output) {
            std::ranges::reverse(path.chain);
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

std::optional<PinPath> pinPath(const Codec& codec, const Node& pin) {
    std::vector<PinPath> paths = pinPaths(codec, pin);
    if (paths.empty()) {
        return std::nullopt;
    }
    return std::move(paths.front());
}

}  // namespace qv::codec
