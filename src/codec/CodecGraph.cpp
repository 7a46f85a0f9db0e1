/*
 * Node lookup by ID and the hex spellings of IDs and 32-bit values used in messages.
 */
#include "codec/CodecGraph.h"

namespace qv::codec {

// Linear scan; with duplicate IDs the first node wins.
const Node* findNode(const Codec& codec, NodeId nid) {
    for (const Node& node : codec.nodes) {
        if (node.nid == nid) {
            return &node;
        }
    }
    return nullptr;
}

std::string hex32(std::uint32_t value) {
    char text[16];
    // "0x" plus 8 digits and NUL fit in 16.
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

std::string nodeIdText(NodeId nid) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "0x";
    // Two digits up to 0xFF, four above: 0x14 gives "0x14", 0x100 gives "0x0100".
    const int width = nid > 0xFF ? 4 : 2;
    for (int shift = (width - 1) * 4; shift >= 0; shift -= 4) {
        text += kDigits[(nid >> shift) & 0xF];
    }
    return text;
}

}  // namespace qv::codec
