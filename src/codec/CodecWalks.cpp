#include "codec/CodecWalks.h"

#include <algorithm>
#include <map>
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

struct Reached {
    Cost cost;
    std::optional<NodeId> parent;
    bool settled = false;
};

bool isPassThrough(const Node& node) {
    return node.kind == NodeKind::AudioMixer || node.kind == NodeKind::AudioSelector;
}

// A hop from `from` to `to` in walking order and whether it goes against a selection.
struct Hop {
    const Node* to;
    bool unselected;
};

// Output walks follow a node's connection list to its sources; input walks go the other way,
// to the nodes that list the current node.
std::vector<Hop> hopsFrom(const Codec& codec, const Node& from, PinDirection direction) {
    std::vector<Hop> hops;
    if (direction == PinDirection::Output) {
        for (std::size_t i = 0; i < from.connections.size(); ++i) {
            if (const Node* source = findNode(codec, from.connections[i])) {
                hops.push_back({source, from.selected && *from.selected != i});
            }
        }
        return hops;
    }
    for (const Node& sink : codec.nodes) {
        for (std::size_t i = 0; i < sink.connections.size(); ++i) {
            if (sink.connections[i] == from.nid) {
                hops.push_back({&sink, sink.selected && *sink.selected != i});
                break;
            }
        }
    }
    return hops;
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

    std::map<NodeId, Reached> reached;
    using Entry = std::pair<Cost, NodeId>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    std::size_t order = 0;
    reached[pin.nid] = Reached{};
    queue.push({Cost{}, pin.nid});
    std::vector<NodeId> converters;
    while (!queue.empty()) {
        const auto [cost, nid] = queue.top();
        queue.pop();
        Reached& current = reached[nid];
        if (current.settled) {
            continue;
        }
        current.settled = true;
        const Node& node = *findNode(codec, nid);
        if (node.kind == converterKind && node.isDigital() == digital) {
            converters.push_back(nid);
            continue;
        }
        if (nid != pin.nid && !isPassThrough(node)) {
            continue;
        }
        for (const Hop& hop : hopsFrom(codec, node, *direction)) {
            const Cost next{cost.length + 1, cost.unselectedHops + (hop.unselected ? 1u : 0u),
                            ++order};
            auto [it, inserted] = reached.try_emplace(hop.to->nid);
            Reached& target = it->second;
            if (target.settled || (!inserted && !(next < target.cost))) {
                continue;
            }
            target.cost = next;
            target.parent = nid;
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
