/*
 * Works out what a layout's resources do with a board's pins. The layouts' path map references
 * select chains from the platform resources. chainPins reads the pin end of each chain to tell
 * whether the chain drives or listens to that pin. layoutPinDefaults starts from every pin's
 * default in use and overlays the bytes that the first matching hardware config entry sets.
 * fitResources uses sameDevice to compare these results with the board's own defaults.
 */
#include "entries/LayoutPins.h"

#include <algorithm>

#include "codec/ConfigVerbs.h"
#include "codec/PinRoles.h"

namespace qv::entries {

namespace {

// Collects ids across every layout of the set; repeats are harmless because the ids are only
// searched.
std::vector<std::int64_t> referencedPathMaps(const codec::ResourceSet& resources) {
    std::vector<std::int64_t> ids;
    for (const auto& layout : resources.layouts) {
        for (const codec::PathMapReference& reference : layout.resource.references) {
            if (reference.pathMapId) {
                ids.push_back(*reference.pathMapId);
            }
        }
    }
    return ids;
}

const codec::Node* boardNode(const codec::Codec& board, std::int64_t nodeId) {
    // Ids outside 16 bits are rejected before the cast, which would otherwise truncate 0x10018 to
    // 0x18 and match a real node.
    if (nodeId < 0 || nodeId > 0xFFFF) {
        return nullptr;
    }
    return codec::findNode(board, static_cast<codec::NodeId>(nodeId));
}

bool isPin(const codec::Node* node) {
    return node && node->kind == codec::NodeKind::PinComplex;
}

}  // namespace

std::vector<const codec::Chain*> referencedChains(const codec::ResourceSet& resources) {
    const std::vector<std::int64_t> ids = referencedPathMaps(resources);
    std::vector<const codec::Chain*> chains;
    for (const auto& platform : resources.platforms) {
        for (const codec::PathMap& pathMap : platform.resource.pathMaps) {
            // Only path maps that some layout refers to contribute chains.
            if (std::ranges::find(ids, pathMap.id) == ids.end()) {
                continue;
            }
            for (const codec::PathMapGroup& group : pathMap.groups) {
                for (const codec::PathMapDevice& device : group.devices) {
                    for (const codec::Chain& chain : device.chains) {
                        chains.push_back(&chain);
                    }
                }
            }
        }
    }
    return chains;
}

std::vector<ChainPin> chainPins(const codec::ResourceSet& resources, const codec::Codec& board) {
    std::vector<ChainPin> pins;
    for (const codec::Chain* chain : referencedChains(resources)) {
        // An empty chain has no front or back to read.
        if (chain->empty()) {
            continue;
        }
        const codec::Node* front = boardNode(board, chain->front().nodeId);
        const codec::Node* back = boardNode(board, chain->back().nodeId);
        // As the check reads a chain: an output chain starts at its pin, an input chain ends
        // at it.
        if (isPin(front)) {
            pins.push_back({front->nid, true});
        } else if (isPin(back)) {
            pins.push_back({back->nid, false});
        }
    }
    return pins;
}

std::optional<std::map<codec::NodeId, std::uint32_t>> layoutPinDefaults(
    const codec::ResourceSet& resources, const codec::Codec& board) {
    std::vector<std::int64_t> layoutIds;
    for (const auto& layout : resources.layouts) {
        if (layout.resource.layoutId) {
            layoutIds.push_back(*layout.resource.layoutId);
        }
    }
    const codec::ConfigDefaultEntry* own = nullptr;
    for (const auto& config : resources.hardwareConfigs) {
        for (const codec::ConfigDefaultEntry& entry : config.resource.entries) {
            // Only the first entry whose codec id is the board's vendor id and whose layout id is
            // one of the set's layouts is used; later matches are ignored.
            if (!own && entry.codecId == board.vendorId && entry.layoutId &&
                std::ranges::find(layoutIds, *entry.layoutId) != layoutIds.end()) {
                own = &entry;
            }
        }
    }
    if (!own) {
        // With no such entry, fitResources leaves pinDefaultsKept empty.
        return std::nullopt;
    }
    // Every node with a default in use starts with that default, so verbs for other nodes are
    // skipped below.
    std::map<codec::NodeId, std::uint32_t> defaults;
    for (const codec::Node& node : board.nodes) {
        if (const codec::PinConfig* config = codec::pinConfigInUse(node)) {
            defaults[node.nid] = config->raw;
        }
    }
    // Reads whole 4-byte verbs; a trailing partial verb is ignored, e.g. 10 bytes yield 2 verbs.
    for (std::size_t i = 0; i + 4 <= own->configData.size(); i += 4) {
        const codec::Verb verb = codec::verbAt(own->configData, i);
        const auto pin = defaults.find(verb.node);
        // AppleALC's verbs carry address 0 whatever the codec's address (it may move them).
        const bool forBoard = verb.address == board.address || verb.address == 0;
        if (!forBoard || !verb.setsPinDefault() || pin == defaults.end()) {
            continue;
        }
        // Each set-pin-default verb sets one byte; the verb kSetPinDefaultFirst + 2 gives a shift
        // of 16 and replaces bits 23:16 with the payload's low byte.
        const unsigned shift = 8 * (verb.verb - codec::kSetPinDefaultFirst);
        pin->second = (pin->second & ~(0xFFu << shift)) | (verb.payload & 0xFFu) << shift;
    }
    return defaults;
}

bool sameDevice(std::uint32_t a, std::uint32_t b) {
    // Bits 31:12 less the port connectivity (31:30): location, device, connection type, colour.
    constexpr std::uint32_t kDeviceBits = 0x3FFFF000u;
    return (a & kDeviceBits) == (b & kDeviceBits);
}

}  // namespace qv::entries
