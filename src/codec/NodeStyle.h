#pragma once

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

}  // namespace qv::codec
