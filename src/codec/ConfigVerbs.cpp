/*
 * Packs and unpacks the four-byte big-endian verbs of a ConfigData blob, field by field, in the
 * layout the header gives.
 */
#include "codec/ConfigVerbs.h"

namespace qv::codec {

Verb verbAt(const plist::Data& bytes, std::size_t offset) {
    const std::uint32_t raw = std::uint32_t{bytes[offset]} << 24 |
                              std::uint32_t{bytes[offset + 1]} << 16 |
                              std::uint32_t{bytes[offset + 2]} << 8 | bytes[offset + 3];
    // Shifts and masks split the word into its 4-bit address, 8-bit node, 12-bit verb and 8-bit
    // payload.
    return Verb{raw, raw >> 28, static_cast<NodeId>((raw >> 20) & 0xFF), (raw >> 8) & 0xFFF,
                raw & 0xFF};
}

void appendVerb(plist::Data& bytes, unsigned address, NodeId node, unsigned verb,
                unsigned payload) {
    // Each field is masked to its width first, so an oversized argument stays out of its
    // neighbours; node 0x14, verb 0x71C and payload 0x10 at address 0 give 0x01471C10, appended as
    // 01 47 1C 10.
    const std::uint32_t raw =
        (address & 0xF) << 28 | (node & 0xFFu) << 20 | (verb & 0xFFF) << 8 | (payload & 0xFF);
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(raw >> shift));
    }
}

void appendPinDefault(plist::Data& bytes, unsigned address, NodeId node, std::uint32_t value) {
    for (unsigned i = 0; i < 4; ++i) {
        // appendVerb keeps only the low 8 bits of each shifted value, so 0x71C carries bits 7..0
        // and 0x71F bits 31..24.
        appendVerb(bytes, address, node, kSetPinDefaultFirst + i, value >> (8 * i));
    }
}

}  // namespace qv::codec
