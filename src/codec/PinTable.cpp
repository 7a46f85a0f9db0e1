/*
 * Builds the pin table's rows: one for every pin complex with a firmware default, its columns
 * taken from that default as text, plus EAPD, wired state, kernel-use details and the converter
 * path. One CodecWalker built per table serves every wired pin's path. pinSummary and chainText
 * turn a row and a node chain into the words shown beside the table.
 */
#include "codec/PinTable.h"

#include <cstdio>

#include "codec/KernelPins.h"
#include "codec/PinConfig.h"

namespace qv::codec {

std::vector<PinRow> pinTable(const Codec& codec) {
    std::vector<PinRow> rows;
    const CodecWalker walker(codec);
    for (const Node& node : codec.nodes) {
        if (node.kind != NodeKind::PinComplex || !node.pinDefault) {
            continue;
        }
        // The columns show the firmware default even for a kernel-driven pin, whose driven default
        // goes in its own field.
        const PinConfig& config = *node.pinDefault;
        PinRow row;
        row.nid = node.nid;
        row.defaultHex = hex32(config.raw);
        row.connectivity = connectivityName(config.connectivity);
        row.location = locationName(config);
        row.device = deviceName(config.device);
        row.connection = connectionTypeName(config.connectionType);
        row.color = colorName(config.color);
        row.association = config.association;
        row.sequence = config.sequence;
        row.jackDetect = config.jackDetect();
        if (node.hasEapd()) {
            // Sixteen bytes hold "0x", up to eight hex digits and the terminator.
            char eapd[16];
            std::snprintf(eapd, sizeof eapd, "0x%x", node.eapd.value_or(0));
            row.eapd = eapd;
        }
        row.wired = isWiredPin(node);
        if (isKernelDrivenPin(node)) {
            row.drivenDefault = node.drivenDefault;
            row.pinControl = node.pinControl;
            // Any kernel-driven pin that is not a mic jack is labelled a headphone jack.
            row.kernelUse = kernelUse(node) == KernelUse::MicJack ? "mic jack" : "headphone jack";
        }
        if (row.wired) {
            row.path = walker.pinPath(node);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string chainText(const std::vector<NodeId>& chain) {
    std::string text;
    for (NodeId nid : chain) {
        // The separator goes before every node but the first; an empty chain gives empty text.
        text += (text.empty() ? "" : " -> ") + nodeIdText(nid);
    }
    return text;
}

std::string pinSummary(const PinRow& row) {
    // A kernel-driven row is summed up from its driven default rather than from the firmware
    // columns.
    if (row.drivenDefault) {
        const PinConfig& config = *row.drivenDefault;
        return std::string(deviceName(config.device)) + ", " + locationName(config) + ", " +
               std::string(colorName(config.color)) + ", driven by the kernel";
    }
    return row.device + ", " + row.location + ", " + row.color;
}

}  // namespace qv::codec
