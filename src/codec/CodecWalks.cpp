/*
 * Finds the paths that join a pin to the converters it can use. `CodecWalker` indexes a codec's
 * nodes by ID and records each connection in both directions, marking a hop as unselected where
 * the receiving node selects another source. `pinPaths` then runs a cheapest-first search from the
 * pin through mixers and selectors, ending at converters of the pin's direction. The walker keeps
 * pointers into the codec's nodes, so the codec must outlive it and keep its nodes in place.
 */
#include "codec/CodecWalks.h"

#include <algorithm>
#include <queue>
#include <tuple>

namespace qv::codec {

namespace {

// Lexicographic cost of a path so far; `order` breaks ties by the order of discovery.
struct Cost {
    // A shorter path always wins; fewer unselected hops decide only between paths of equal length.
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
    bool seen = false;
    bool settled = false;
};

bool isPassThrough(const Node& node) {
    return node.kind == NodeKind::AudioMixer || node.kind == NodeKind::AudioSelector;
}

}  // namespace

CodecWalker::CodecWalker(const Codec& codec) {
    NodeId largest = 0;
    for (const Node& node : codec.nodes) {
        largest = std::max(largest, node.nid);
    }
    // `byId_` has one slot per ID up to the largest, with null where no node has that ID.
    byId_.assign(std::size_t{largest} + 1, nullptr);
    for (const Node& node : codec.nodes) {
        byId_[node.nid] = &node;
    }
    sources_.resize(byId_.size());
    sinks_.resize(byId_.size());
    for (const Node& node : codec.nodes) {
        for (std::size_t i = 0; i < node.connections.size(); ++i) {
            const Node* source = find(node.connections[i]);
            // Connections to IDs that no node has are left out of both directions.
            if (!source) {
                continue;
            }
            // A node without a selection marks none of its inputs as unselected.
            const bool unselected = node.selected && *node.selected != i;
            sources_[node.nid].push_back({source, unselected});
            sinks_[source->nid].push_back({&node, unselected});
        }
    }
}

std::vector<PinPath> CodecWalker::pinPaths(const Node& pin) const {
    const std::optional<PinDirection> direction = pinDirection(pin);
    if (!direction || !find(pin.nid)) {
        return {};
    }
    const bool output = *direction == PinDirection::Output;
    const NodeKind converterKind = output ? NodeKind::AudioOutput : NodeKind::AudioInput;
    // A digital microphone may end at any input converter; every other pin may end only at
    // converters that match its own digital-ness.
    const bool anyConverter = isDigitalMic(pin);
    const bool digital = isDigitalPin(pin);
    // Output pins walk towards their sources, and input pins walk towards the nodes they feed.
    const std::vector<std::vector<Hop>>& hops = output ? sources_ : sinks_;
    auto isTarget = [&](const Node& node) {
        return node.kind == converterKind && (anyConverter || node.isDigital() == digital);
    };
    // Once every converter it may end at is reached, nothing the walk finds later is needed.
    const auto targets = static_cast<std::size_t>(
        std::ranges::count_if(byId_, [&](const Node* node) { return node && isTarget(*node); }));

    std::vector<Reached> reached(byId_.size());
    using Entry = std::pair<Cost, NodeId>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    std::size_t order = 0;
    reached[pin.nid].seen = true;
    queue.push({Cost{}, pin.nid});
    std::vector<NodeId> converters;
    while (!queue.empty()) {
        const auto [cost, nid] = queue.top();
        queue.pop();
        // A node pushed again at a lower cost leaves its older entry in the queue, and this check
        // drops that older entry.
        if (reached[nid].settled) {
            continue;
        }
        reached[nid].settled = true;
        const Node& node = *find(nid);
        if (isTarget(node)) {
            converters.push_back(nid);
            if (converters.size() == targets) {
                break;
            }
            continue;
        }
        // Only the pin itself, mixers and selectors are walked through; any other node ends its
        // branch, and converters are never walked past.
        if (nid != pin.nid && !isPassThrough(node)) {
            continue;
        }
        for (const Hop& hop : hops[nid]) {
            const Cost next{cost.length + 1, cost.unselectedHops + (hop.unselected ? 1u : 0u),
                            ++order};
            Reached& target = reached[hop.to->nid];
            // An equal cost does not replace the first route found, because the later `order`
            // makes the new cost compare greater.
            if (target.settled || (target.seen && !(next < target.cost))) {
                continue;
            }
            target = Reached{next, nid, true, false};
            queue.push({next, hop.to->nid});
        }
    }

    std::vector<PinPath> paths;
    // Converters arrive in the order they were settled, cheapest first, and `pinPath` relies on
    // this by taking the front.
    for (NodeId converter : converters) {
        PinPath path;
        path.direction = *direction;
        path.unselectedHops = reached[converter].cost.unselectedHops;
        for (std::optional<NodeId> at = converter; at; at = reached[*at].parent) {
            path.chain.push_back(*at);
        }
        // Each chain is built from the converter back to the pin. After outputs are reversed, a
        // chain in either direction lists each node before the node it takes its input from.
        if (output) {
            std::ranges::reverse(path.chain);
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

std::optional<PinPath> CodecWalker::pinPath(const Node& pin) const {
    std::vector<PinPath> paths = pinPaths(pin);
    if (paths.empty()) {
        return std::nullopt;
    }
    return std::move(paths.front());
}

std::vector<PinPath> pinPaths(const Codec& codec, const Node& pin) {
    // Each call builds a fresh walker; a caller with many pins of one codec can keep one
    // `CodecWalker` instead.
    return CodecWalker(codec).pinPaths(pin);
}

std::optional<PinPath> pinPath(const Codec& codec, const Node& pin) {
    return CodecWalker(codec).pinPath(pin);
}

}  // namespace qv::codec
