#include "entries/ModelSilicon.h"

#include <algorithm>

namespace qv::entries {

namespace {

using codec::AmpCaps;
using codec::Codec;
using codec::Node;

// The amplifier every board has, no better than the weakest of them.
std::optional<AmpCaps> sharedAmp(const std::optional<AmpCaps>& a, const std::optional<AmpCaps>& b) {
    if (!a || !b) {
        return std::nullopt;
    }
    AmpCaps shared = *a;
    shared.steps = std::min(a->steps, b->steps);
    shared.offset = std::min(a->offset, b->offset);
    shared.mute = a->mute && b->mute;
    return shared;
}

// The node as the silicon has it: the parts of the firmware's and the kernel's left out.
Node siliconNode(const Node& node) {
    Node silicon;
    silicon.nid = node.nid;
    silicon.type = node.type;
    silicon.kind = node.kind;
    silicon.wcaps = node.wcaps;
    silicon.capsText = node.capsText;
    silicon.ampIn = node.ampIn;
    silicon.ampOut = node.ampOut;
    silicon.pinCaps = node.pinCaps;
    silicon.connections = node.connections;
    silicon.selected = node.selected;
    return silicon;
}

// Keeps the connections `keep` accepts; the selected one stays selected when kept.
template <class Keep>
void keepConnections(Node& node, Keep keep) {
    const std::optional<codec::NodeId> selected =
        node.selected ? std::optional(node.connections[*node.selected]) : std::nullopt;
    std::erase_if(node.connections, [&](codec::NodeId source) { return !keep(source); });
    node.selected.reset();
    if (const auto kept = std::ranges::find(node.connections, selected.value_or(0));
        selected && kept != node.connections.end()) {
        node.selected = static_cast<std::size_t>(kept - node.connections.begin());
    }
}

// Narrows `shared` to what `other` also has; false when `other` is not the same kind of node.
bool narrow(Node& shared, const Node& other) {
    if (other.kind != shared.kind) {
        return false;
    }
    shared.wcaps &= other.wcaps;
    if (shared.pinCaps) {
        shared.pinCaps =
            other.pinCaps ? std::optional(*shared.pinCaps & *other.pinCaps) : std::nullopt;
    }
    shared.ampIn = sharedAmp(shared.ampIn, other.ampIn);
    shared.ampOut = sharedAmp(shared.ampOut, other.ampOut);
    // The selection stays only where both boards select the same source.
    if (shared.selected && (!other.selected || other.connections[*other.selected] !=
                                                   shared.connections[*shared.selected])) {
        shared.selected.reset();
    }
    keepConnections(shared, [&](codec::NodeId source) {
        return std::ranges::find(other.connections, source) != other.connections.end();
    });
    return true;
}

}  // namespace

Result<Codec> modelSilicon(const std::vector<const Codec*>& boards, const std::string& name) {
    if (boards.empty()) {
        return Error{"no codec of the model to build from"};
    }
    const Codec& first = *boards.front();
    Codec silicon;
    silicon.name = name;
    silicon.vendorId = first.vendorId;
    silicon.defaultAmpIn = first.defaultAmpIn;
    silicon.defaultAmpOut = first.defaultAmpOut;
    for (const Codec* board : boards) {
        if (board->vendorId != first.vendorId) {
            return Error{"the codecs have different codec IDs"};
        }
    }
    for (const Node& node : first.nodes) {
        Node shared = siliconNode(node);
        const bool everywhere = std::ranges::all_of(boards, [&](const Codec* board) {
            const Node* other = codec::findNode(*board, node.nid);
            return other && narrow(shared, *other);
        });
        if (everywhere) {
            silicon.nodes.push_back(std::move(shared));
        }
    }
    // A connection from a node some board lacks leads nowhere on that board.
    for (Node& node : silicon.nodes) {
        keepConnections(node, [&](codec::NodeId source) {
            return codec::findNode(silicon, source) != nullptr;
        });
    }
    return silicon;
}

}  // namespace qv::entries
