#pragma once

#include <optional>
#include <string>
#include <vector>

#include "codec/CodecGraph.h"
#include "codec/CodecWalks.h"

namespace qv::codec {

// One pin of a codec as the pin table shows it, every column as text.
struct PinRow {
    NodeId nid = 0;
    std::string defaultHex;  // "0x01014010"
    std::string connectivity;
    std::string location;
    std::string device;
    std::string connection;
    std::string color;
    unsigned association = 0;
    unsigned sequence = 0;
    bool jackDetect = false;
    // "0x2" where the pin has an external amplifier, "" where not.
    std::string eapd;
    // Wired in firmware, or driven by the kernel.
    bool wired = false;
    // For a pin the kernel drives though the firmware calls it unconnected: the pin default the
    // resources give it, its pin control and what the kernel uses it for ("mic jack").
    std::optional<PinConfig> drivenDefault;
    std::optional<std::uint8_t> pinControl;
    std::string kernelUse;
    // The path the resources would use, for wired pins that reach a converter.
    std::optional<PinPath> path;
};

// Every pin complex with a configuration default, in node order.
std::vector<PinRow> pinTable(const Codec& codec);

// "0x14 -> 0x0c -> 0x02".
std::string chainText(const std::vector<NodeId>& chain);

// The pin as words, as the resources use it: "Line Out, Ext Rear, Green"; "Mic, Ext Rear,
// Unknown, driven by the kernel" for a pin the kernel drives.
std::string pinSummary(const PinRow& row);

}  // namespace qv::codec
