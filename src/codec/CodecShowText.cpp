/*
 * Builds the plain-text report of one codec. The report has a header of names, IDs and address, a
 * table of the pins `pinTable` returns, a legend for pins the kernel drives, and one line per
 * wired pin giving its path or the reason it has none. Columns are padded with printf widths, so a
 * value longer than its width shifts the rest of its row.
 */
#include <cstdio>

#include "codec/CodecName.h"
#include "codec/CodecShow.h"
#include "codec/PinTable.h"

namespace qv::codec {

namespace {

void appendf(std::string& text, const char* format, auto... values) {
    // Each formatted piece is at most 511 bytes; `snprintf` cuts off anything longer.
    char line[512];
    std::snprintf(line, sizeof line, format, values...);
    text += line;
}

std::string pathLine(const Codec& codec, const PinRow& row) {
    std::string line = nodeIdText(row.nid) + " " + pinSummary(row) + ": ";
    // Without a path, the pin's direction tells which kind of converter could not be reached; a
    // pin whose caps allow neither direction has no device at all.
    if (!row.path) {
        const Node* node = findNode(codec, row.nid);
        const std::optional<PinDirection> direction = pinDirection(*node);
        if (!direction) {
            return line + "no device: its pin caps allow neither output nor input";
        }
        return line + (direction == PinDirection::Output ? "no path to an Audio Output"
                                                         : "no path to an Audio Input");
    }
    const Node* converter = findNode(codec, row.path->converter());
    // The type shown is that of the path's converter node, looked up in the codec.
    return line + chainText(row.path->chain) + " (" + converter->type + ")";
}

}  // namespace

std::string codecShowText(const Codec& codec) {
    std::string text;
    const std::string name = codecDisplayName(codec);
    text += "Codec: " + name + "\n";
    // The dump's own name is shown only where it differs from the display name, which happens when
    // the display name came from the table.
    if (name != codec.name) {
        text += "Name in the dump: " + codec.name + "\n";
    }
    appendf(text, "Codec ID: 0x%08x (revision 0x%08x)\nSubsystem: 0x%08x\nAddress: %u\n",
            codec.vendorId, codec.revisionId, codec.subsystemId, codec.address);
    if (codec.controllerDevicePath) {
        text += "Controller: " + *codec.controllerDevicePath + " (the dump's device path)\n";
    }

    const std::vector<PinRow> rows = pinTable(codec);
    text += "\nPins:\n";
    appendf(text, "%-6s %-10s %-6s %-12s %-11s %-8s %-8s %-5s %-3s %-4s %s\n", "Node", "Default",
            "Conn", "Location", "Device", "Type", "Colour", "Assoc", "Seq", "Jack", "EAPD");
    bool anyDriven = false;
    for (const PinRow& row : rows) {
        anyDriven = anyDriven || row.drivenDefault;
        // A '*' after the node ID marks a pin with a driven default and ties it to the legend
        // below.
        const std::string node = nodeIdText(row.nid) + (row.drivenDefault ? "*" : "");
        appendf(text, "%-6s %-10s %-6s %-12s %-11s %-8s %-8s %-5u %-3u %-4s %s\n", node.c_str(),
                row.defaultHex.c_str(), row.connectivity.c_str(), row.location.c_str(),
                row.device.c_str(), row.connection.c_str(), row.color.c_str(), row.association,
                row.sequence, row.jackDetect ? "yes" : "no",
                row.eapd.empty() ? "-" : row.eapd.c_str());
    }
    if (rows.empty()) {
        text += "(no pin has a configuration default)\n";
    }
    if (anyDriven) {
        text += "* not connected in firmware, but driven by the kernel (Pin-ctls):\n";
        for (const PinRow& row : rows) {
            if (row.drivenDefault) {
                // `value_or(0)` prints 0x00 for a driven pin whose pin control is unknown.
                appendf(text, "  %s Pin-ctls 0x%02x: a %s, given the pin default 0x%08x\n",
                        nodeIdText(row.nid).c_str(), unsigned{row.pinControl.value_or(0)},
                        row.kernelUse.c_str(), row.drivenDefault->raw);
            }
        }
    }

    text += "\nPaths of the wired pins:\n";
    bool anyWired = false;
    for (const PinRow& row : rows) {
        if (row.wired) {
            text += pathLine(codec, row) + "\n";
            anyWired = true;
        }
    }
    if (!anyWired) {
        text += "(no wired pin)\n";
    }
    return text;
}

}  // namespace qv::codec
