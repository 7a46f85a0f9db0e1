#include "codec/PinTable.h"

#include <cstdio>

#include "codec/PinConfig.h"

namespace qv::codec {

namespace {

std::string hex32(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

}  // namespace

std::vector<PinRow> pinTable(const Codec& codec) {
    std::vector<PinRow> rows;
    for (const Node& node : codec.nodes) {
        if (node.kind != NodeKind::PinComplex || !node.pinDefault) {
            continue;
        }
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
            char eapd[16];
            std::snprintf(eapd, sizeof eapd, "0x%x", node.eapd.value_or(0));
            row.eapd = eapd;
        }
        row.wired = config.wired();
        if (row.wired) {
            row.path = pinPath(codec, node);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string chainText(const std::vector<NodeId>& chain) {
    std::string text;
    for (NodeId nid : chain) {
        text += (text.empty() ? "" : " -> ") + nodeIdText(nid);
    }
    return text;
}

std::string pinSummary(const PinRow& row) {
    return row.device + ", " + row.location + ", " + row.color;
}

}  // namespace qv::codec
