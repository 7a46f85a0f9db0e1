#pragma once

#include <cstddef>
#include <cstdint>

#include "codec/CodecGraph.h"
#include "plist/Value.h"

// The HDA verbs of a ConfigData blob: four big-endian bytes each,
// address<<28 | node<<20 | verb<<8 | payload.
namespace qv::codec {

inline constexpr unsigned kSetPinDefaultFirst = 0x71C;  // bits 7..0; 0x71D to 0x71F follow
inline constexpr unsigned kSetPinControl = 0x707;
inline constexpr unsigned kSetEapd = 0x70C;
inline constexpr unsigned kEapdOn = 0x02;

struct Verb {
    std::uint32_t raw = 0;
    unsigned address = 0;
    NodeId node = 0;
    // The 12-bit verb with its 8-bit payload.
    unsigned verb = 0;
    unsigned payload = 0;

    // One of the four verbs that set a byte of a pin's configuration default.
    bool setsPinDefault() const {
        return verb >= kSetPinDefaultFirst && verb <= kSetPinDefaultFirst + 3;
    }
    // Settings many codecs lose in sleep, which the driver sends again on wake when told to.
    bool lostInSleep() const { return verb == kSetEapd || verb == kSetPinControl; }
};

// The verb at byte offset (which must leave four bytes).
Verb verbAt(const plist::Data& bytes, std::size_t offset);

// The root node (0) and the audio function group (1) take verbs without being widgets.
inline bool isFunctionNode(NodeId node) {
    return node <= 1;
}

void appendVerb(plist::Data& bytes, unsigned address, NodeId node, unsigned verb, unsigned payload);
// The four verbs that set a pin's configuration default, lowest byte first.
void appendPinDefault(plist::Data& bytes, unsigned address, NodeId node, std::uint32_t value);

}  // namespace qv::codec
