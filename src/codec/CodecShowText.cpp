#include <cstdio>

#include "codec/CodecName.h"
#include "codec/CodecShow.h"
#include "codec/PinTable.h"

namespace qv::codec {

namespace {

void appendf(std::string& text, const char* format, auto... values) {
    char line[512];
    std::snprintf(line, sizeof line, format, values...);
    text += line;
}

std::string pathLine(const Codec& codec, const PinRow& row) {
    std::string line = nodeIdText(row.nid) + " " + pinSummary(row) + ": ";
    if (!row.path) {
        const Node* node = findNode(codec, row.nid);
        const bool output = node && pinDirection(*node) == PinDirection::Output;
        return line + (output ? "no path to an Audio Output" : "no path to an Audio Input");
    }
    const Node* converter = findNode(codec, row.path->converter());
    return line + chainText(row.path->chain) + " (" + converter->type + ")";
}

}  // namespace

std::string codecShowText(const Codec& codec) {
    std::string text;
    const std::string name = codecDisplayName(codec);
    text += "Codec: " + name + "\n";
    if (name != codec.name) {
        text += "Name in the dump: " + codec.name + "\n";
    }
    appendf(text, "Codec ID: 0x%08x (revision 0x%08x)\nSubsystem: 0x%08x\nAddress: %u\n",
            codec.vendorId, codec.revisionId, codec.subsystemId, codec.address);

    const std::vector<PinRow> rows = pinTable(codec);
    text += "\nPins:\n";
    appendf(text, "%-6s %-10s %-6s %-12s %-11s %-8s %-8s %-5s %-3s %-4s %s\n", "Node", "Default",
            "Conn", "Location", "Device", "Type", "Colour", "Assoc", "Seq", "Jack", "EAPD");
    for (const PinRow& row : rows) {
        appendf(text, "%-6s %-10s %-6s %-12s %-11s %-8s %-8s %-5u %-3u %-4s %s\n",
                nodeIdText(row.nid).c_str(), row.defaultHex.c_str(), row.connectivity.c_str(),
                row.location.c_str(), row.device.c_str(), row.connection.c_str(), row.color.c_str(),
                row.association, row.sequence, row.jackDetect ? "yes" : "no",
                row.eapd.empty() ? "-" : row.eapd.c_str());
    }
    if (rows.empty()) {
        text += "(no pin has a configuration default)\n";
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
