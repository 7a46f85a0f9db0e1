#include "entries/LayoutFit.h"

#include <algorithm>

#include "codec/CatalogueEntryResources.h"
#include "codec/PinRoles.h"

namespace qv::entries {

namespace {

// The nodes of every chain of the path maps the layout refers to.
std::vector<codec::NodeId> chainNodes(const codec::ResourceSet& resources) {
    std::vector<std::int64_t> pathMapIds;
    for (const auto& layout : resources.layouts) {
        for (const codec::PathMapReference& reference : layout.resource.references) {
            if (reference.pathMapId) {
                pathMapIds.push_back(*reference.pathMapId);
            }
        }
    }
    std::vector<codec::NodeId> nodes;
    for (const auto& platform : resources.platforms) {
        for (const codec::PathMap& pathMap : platform.resource.pathMaps) {
            if (std::ranges::find(pathMapIds, pathMap.id) == pathMapIds.end()) {
                continue;
            }
            for (const codec::PathMapGroup& group : pathMap.groups) {
                for (const codec::PathMapDevice& device : group.devices) {
                    for (const codec::Chain& chain : device.chains) {
                        for (const codec::ChainNode& node : chain) {
                            nodes.push_back(static_cast<codec::NodeId>(node.nodeId));
                        }
                    }
                }
            }
        }
    }
    return nodes;
}

}  // namespace

Result<LayoutFit> fitLayout(const plist::Dictionary& entry, patch::CatalogueSection section,
                            const std::string& name, int layout, const codec::Codec& board) {
    plist::Dictionary catalogue;
    catalogue.set(patch::sectionKey(section), plist::Dictionary{{name, entry}});
    Result<codec::ResourceSet> resources = codec::catalogueEntryResources(catalogue, name, layout);
    if (!resources) {
        return Error{resources.error()};
    }
    LayoutFit fit;
    fit.layout = layout;
    fit.report = codec::checkResources(board, *resources);
    const std::vector<codec::NodeId> used = chainNodes(*resources);
    for (const codec::Node& node : board.nodes) {
        if (node.kind != codec::NodeKind::PinComplex || !codec::isWiredAnalogPin(node)) {
            continue;
        }
        fit.wiredPins.push_back(node.nid);
        if (std::ranges::find(used, node.nid) != used.end()) {
            fit.routedPins.push_back(node.nid);
        }
    }
    return fit;
}

}  // namespace qv::entries
