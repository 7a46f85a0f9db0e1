#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "codec/CodecGraph.h"

namespace qv::codec {

// How the codec graph draws a node: one Graphviz shape and fill per node type; pins outlined
// in their jack's colour.
struct NodeStyle {
    std::string shape;
    std::string fillColor;
    std::string outlineColor;
    // Unwired pins are drawn dashed (a pin the kernel drives counts as wired).
    bool dashed = false;
    // Lines of the label: the node ID, the type, and for pins device, colour and location.
    std::string label;
};

NodeStyle nodeStyle(const Node& node);

// The connection a node takes its sound from, drawn bold: the one the dump marks selected, or
// the only one. None for a pin that is not an output (sound leaves it towards the converters,
// whatever its selection says), for a mixer summing several inputs, and for a power widget or
// volume knob, whose lists name the widgets they control.
std::optional<std::size_t> connectionInUse(const Node& node);

}  // namespace qv::codec
