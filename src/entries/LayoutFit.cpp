/*
 * Measures how one layout's driver resources fit a board's codec. fitLayout wraps the entry in a
 * one-entry catalogue under its section key, so catalogueEntryResources extracts the layout as a
 * patch run would, then hands the result to fitResources. fitResources runs the codec check and
 * walks the board's wired analog pins, sorting them into inputs, routed pins, direction-turned
 * pins and unrouted built-in pins. It also counts the pins whose layout default keeps the board's
 * device. LayoutFit's methods afterwards derive counts and lists from those vectors.
 */
#include "entries/LayoutFit.h"

#include <algorithm>
#include <iterator>

#include "codec/CatalogueEntryResources.h"
#include "codec/PinConfig.h"
#include "codec/PinRoles.h"
#include "entries/LayoutPins.h"

namespace qv::entries {

namespace {

// The nodes of every chain of the path maps the layout refers to.
std::vector<codec::NodeId> chainNodes(const codec::ResourceSet& resources) {
    // A node shared by several chains appears more than once; callers only test membership.
    std::vector<codec::NodeId> nodes;
    for (const codec::Chain* chain : referencedChains(resources)) {
        for (const codec::ChainNode& node : *chain) {
            nodes.push_back(static_cast<codec::NodeId>(node.nodeId));
        }
    }
    return nodes;
}

bool contains(const std::vector<codec::NodeId>& nodes, codec::NodeId nid) {
    return std::ranges::find(nodes, nid) != nodes.end();
}

}  // namespace

// Counts the wired inputs that some chain of the layout routes.
std::size_t LayoutFit::routedInputs() const {
    return static_cast<std::size_t>(std::ranges::count_if(
        wiredInputs, [this](codec::NodeId nid) { return contains(routedPins, nid); }));
}

std::vector<codec::NodeId> LayoutFit::unroutedPins() const {
    std::vector<codec::NodeId> unrouted;
    // wiredPins was filled in board node order, which keeps the result in that order.
    for (codec::NodeId nid : wiredPins) {
        if (!contains(routedPins, nid)) {
            unrouted.push_back(nid);
        }
    }
    return unrouted;
}

LayoutFit fitResources(std::int64_t layout, const codec::ResourceSet& resources,
                       const codec::Codec& board, std::vector<codec::Finding> disagreements,
                       const codec::CheckOptions& options) {
    LayoutFit fit;
    fit.layout = layout;
    fit.report.findings = std::move(disagreements);
    codec::CheckReport check = codec::checkResources(board, resources, options);
    // Check findings are appended after the caller's disagreements, keeping those first.
    std::ranges::move(check.findings, std::back_inserter(fit.report.findings));
    const std::vector<codec::NodeId> used = chainNodes(resources);
    const std::vector<ChainPin> chains = chainPins(resources, board);
    const auto layoutDefaults = layoutPinDefaults(resources, board);
    // The count starts at zero only when the layout has pin configuration for this codec;
    // otherwise it stays empty rather than zero.
    if (layoutDefaults) {
        fit.pinDefaultsKept = 0;
    }
    for (const codec::Node& node : board.nodes) {
        if (node.kind != codec::NodeKind::PinComplex || !codec::isWiredAnalogPin(node)) {
            continue;
        }
        fit.wiredPins.push_back(node.nid);
        const std::optional<codec::PinDirection> direction = codec::pinDirection(node);
        // A pin with no known direction is neither listed as an input nor tested for turning.
        if (direction == codec::PinDirection::Input) {
            fit.wiredInputs.push_back(node.nid);
        }
        const bool routed = contains(used, node.nid);
        if (routed) {
            fit.routedPins.push_back(node.nid);
        }
        // A pin is turned when a chain uses it against the board's default, e.g. a Mic In pin
        // (input) at the start of a chain, which chainPins reports with output true.
        if (direction && std::ranges::any_of(chains, [&](const ChainPin& chain) {
                return chain.pin == node.nid &&
                       chain.output != (*direction == codec::PinDirection::Output);
            })) {
            fit.turnedPins.push_back(node.nid);
        }
        const codec::PinConfig& config = *codec::pinConfigInUse(node);
        const bool speakerOrMic = config.device == codec::DefaultDevice::Speaker ||
                                  config.device == codec::DefaultDevice::MicIn;
        // Only built-in speakers and mics that no chain touches are listed; built-in pins of other
        // devices and jacks are left out.
        if (!routed && speakerOrMic && codec::isBuiltInPin(node)) {
            fit.unroutedBuiltIn.push_back(node.nid);
        }
        // Compares the layout's resulting default with the board's own default in use, ignoring
        // the port connectivity, association and sequence bits.
        if (layoutDefaults && sameDevice(layoutDefaults->at(node.nid), config.raw)) {
            ++*fit.pinDefaultsKept;
        }
    }
    return fit;
}

Result<LayoutFit> fitLayout(const plist::Dictionary& entry, patch::CatalogueSection section,
                            const std::string& name, int layout, const codec::Codec& board) {
    plist::Dictionary catalogue;
    catalogue.set(patch::sectionKey(section), plist::Dictionary{{name, entry}});
    Result<codec::ResourceSet> resources = codec::catalogueEntryResources(catalogue, name, layout);
    if (!resources) {
        // The error from extracting the layout, such as a missing layout, is passed on unchanged.
        return Error{resources.error()};
    }
    return fitResources(layout, *resources, board);
}

std::string pinText(const codec::Codec& board, codec::NodeId pin) {
    const codec::Node* node = codec::findNode(board, pin);
    const codec::PinConfig* config = node ? codec::pinConfigInUse(*node) : nullptr;
    // A pin missing from the board, or one with no default in use, is named by its id alone.
    if (!config) {
        return codec::nodeIdText(pin);
    }
    return codec::nodeIdText(pin) + " (" + std::string(codec::deviceName(config->device)) + " at " +
           codec::locationName(*config) + ")";
}

}  // namespace qv::entries
