/*
 * Builds the text of a codec dump with a fixed header and one block per node, the block's kind
 * chosen by node number, as a heavy but well-formed input.
 */
#pragma once

#include <cstdio>
#include <string>

// A well-formed codec dump made to be hard on every command: nodes 0x02 to 0x02 + nodes - 1,
// four Audio Outputs, two Audio Inputs, four output and four input pins, and mixers that each
// take every other node (about 60,000 connections for 250 nodes).
namespace qv::sample {

inline std::string denseCodecText(unsigned nodes, unsigned address = 0) {
    const unsigned first = 0x02;
    const unsigned last = first + nodes - 1;
    const unsigned firstMixer = 0x20;
    auto hex = [](unsigned value) {
        char text[8];
        std::snprintf(text, sizeof text, "0x%02x", value);
        return std::string(text);
    };
    // Builds a Connection block listing every node from `from` to `to` except `except`; passing 0
    // excludes nothing, since no list built here starts below 0x02.
    auto list = [&](unsigned from, unsigned to, unsigned except) {
        std::string entries;
        unsigned count = 0;
        for (unsigned nid = from; nid <= to; ++nid) {
            if (nid != except) {
                entries += " " + hex(nid);
                ++count;
            }
        }
        return "  Connection: " + std::to_string(count) + "\n    " + entries + "\n";
    };
    std::string text = "Codec: Quorvane Dense DC250\nAddress: " + std::to_string(address) +
                       "\nVendor Id: 0x10ec0900\nSubsystem Id: 0x10ec0900\nRevision Id: "
                       "0x100001\n";
    for (unsigned nid = first; nid <= last; ++nid) {
        const std::string node = "Node " + hex(nid);
        // Nodes 0x02 to 0x05 are outputs, 0x06 and 0x07 inputs, 0x10 to 0x13 output pins, 0x14 to
        // 0x17 input pins and 0x20 up mixers; 0x08 to 0x0f and 0x18 to 0x1f are vendor widgets.
        if (nid <= 0x05) {
            text += node +
                    " [Audio Output] wcaps 0x41d: Stereo Amp-Out\n"
                    "  Amp-Out caps: ofs=0x40, nsteps=0x40, stepsize=0x03, mute=0\n";
        } else if (nid <= 0x07) {
            // These lists name mixers by number whether or not `last` reaches them; mixer 0x27
            // exists only when nodes is at least 38.
            text += node + " [Audio Input] wcaps 0x10051b: Stereo Amp-In\n" +
                    list(firstMixer, firstMixer + 1, 0);
        } else if (nid >= 0x10 && nid <= 0x13) {
            // The last digit of Pin Default is the pin's index: node 0x12 gives 0x01014012.
            text += node +
                    " [Pin Complex] wcaps 0x40058d: Stereo Amp-Out\n"
                    "  Pincap 0x00010014: OUT EAPD Detect\n  Pin Default 0x0101401" +
                    std::to_string(nid - 0x10) + "\n" + list(firstMixer, firstMixer + 7, 0);
        } else if (nid >= 0x14 && nid <= 0x17) {
            text += node +
                    " [Pin Complex] wcaps 0x40048b: Stereo Amp-In\n"
                    "  Amp-In caps: ofs=0x00, nsteps=0x03, stepsize=0x27, mute=0\n"
                    "  Pincap 0x00003724: IN Detect\n  Pin Default 0x01a1902" +
                    std::to_string(nid - 0x14) + "\n";
        } else if (nid >= firstMixer) {
            // Each mixer lists every node but itself, nodes - 1 entries: 250 nodes give mixers
            // 0x20 to 0xfb, 220 of them, and 220 × 249 = 54,780 connections.
            text +=
                node + " [Audio Mixer] wcaps 0x20010b: Stereo Amp-In\n" + list(first, last, nid);
        } else {
            text += node + " [Vendor Defined Widget] wcaps 0xf00000: Mono\n";
        }
    }
    return text;
}

}  // namespace qv::sample
