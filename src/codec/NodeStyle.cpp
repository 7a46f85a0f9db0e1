/*
 * Turns a codec node into the Graphviz look the graph drawing uses, and picks which of its
 * connections is drawn bold. nodeStyle takes shape and fill from a per-kind table. For a pin with
 * a configuration default in use (the kernel's driven default before the firmware's), it adds
 * device, colour and location to the label and outlines the node in the jack colour.
 * connectionInUse decides from the node kind, the pin direction and the dump's selection.
 */
#include "codec/NodeStyle.h"

#include <array>

#include "codec/PinRoles.h"

namespace qv::codec {

namespace {

struct TypeStyle {
    NodeKind kind;
    const char* shape;
    const char* fill;
};

constexpr std::array<TypeStyle, 10> kTypeStyles{{
    {NodeKind::AudioOutput, "box", "#cfe2ff"},
    {NodeKind::AudioInput, "box3d", "#d3f9d8"},
    {NodeKind::AudioMixer, "ellipse", "#fff3bf"},
    {NodeKind::AudioSelector, "diamond", "#ffe8cc"},
    {NodeKind::PinComplex, "house", "#ffffff"},
    {NodeKind::PowerWidget, "octagon", "#f1f3f5"},
    {NodeKind::VolumeKnob, "doublecircle", "#f1f3f5"},
    {NodeKind::BeepGenerator, "egg", "#f1f3f5"},
    {NodeKind::VendorDefined, "septagon", "#e9ecef"},
    {NodeKind::Other, "plain", "#ffffff"},
}};

// Outline colours for the jack colours of a pin default (index = colour field).
constexpr std::array<const char*, 16> kJackColors{
    "#495057", "#000000", "#868e96", "#1c7ed6", "#2f9e44", "#e03131", "#f76707", "#f5c400",
    "#9c36b5", "#f06595", "#495057", "#495057", "#495057", "#495057", "#adb5bd", "#495057"};

}  // namespace

NodeStyle nodeStyle(const Node& node) {
    NodeStyle style;
    // A kind missing from the table keeps empty shape and fill strings.
    for (const TypeStyle& type : kTypeStyles) {
        if (type.kind == node.kind) {
            style.shape = type.shape;
            style.fillColor = type.fill;
        }
    }
    style.outlineColor = "#495057";
    style.label = nodeIdText(node.nid) + "\n" + node.type;
    if (const PinConfig* inUse = pinConfigInUse(node); node.kind == NodeKind::PinComplex && inUse) {
        const PinConfig& config = *inUse;
        style.label += "\n" + std::string(deviceName(config.device)) +
                       (isKernelDrivenPin(node) ? " (driven by the kernel)" : "") + "\n" +
                       std::string(colorName(config.color)) + ", " + locationName(config);
        // The mask keeps any colour field inside the 16 entries.
        style.outlineColor = kJackColors[config.color & 0xFu];
        // A driven default has Jack connectivity, so a kernel-driven pin is drawn solid.
        style.dashed = !isWiredPin(node);
    }
    return style;
}

std::optional<std::size_t> connectionInUse(const Node& node) {
    if (node.kind == NodeKind::PowerWidget || node.kind == NodeKind::VolumeKnob ||
        (node.kind == NodeKind::PinComplex && pinDirection(node) != PinDirection::Output)) {
        return std::nullopt;
    }
    if (node.selected) {
        return node.selected;
    }
    // With no selection, a node with a single connection uses index 0; several unselected
    // connections give nothing.
    if (node.connections.size() == 1) {
        return 0;
    }
    return std::nullopt;
}

}  // namespace qv::codec
