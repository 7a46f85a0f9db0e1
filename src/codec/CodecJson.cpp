#include "codec/CodecName.h"
#include "codec/CodecShow.h"
#include "codec/CodecWalks.h"
#include "codec/PinRoles.h"
#include "platform/Utf8.h"

namespace qv::codec {

namespace {

// A JSON string; bytes that are not UTF-8 and control characters become U+FFFD, so the output
// stays valid JSON.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : toValidText(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c == '\t' ? std::string("\\t") : std::string(1, c);
    }
    return out + "\"";
}

std::string ampJson(const std::optional<AmpCaps>& caps) {
    if (!caps) {
        return "null";
    }
    return "{\"offset\": " + std::to_string(caps->offset) +
           ", \"steps\": " + std::to_string(caps->steps) +
           ", \"stepSize\": " + std::to_string(caps->stepSize) +
           ", \"mute\": " + (caps->mute ? "true" : "false") + "}";
}

template <class T>
std::string numberOrNull(const std::optional<T>& value) {
    return value ? std::to_string(*value) : "null";
}

std::string nodeJson(const CodecWalker& walker, const Node& node) {
    std::string text =
        "{\"nid\": " + std::to_string(node.nid) + ", \"type\": " + jsonString(node.type) +
        ", \"wcaps\": " + std::to_string(node.wcaps) +
        ", \"pinDefault\": " + (node.pinDefault ? std::to_string(node.pinDefault->raw) : "null") +
        ", \"pinCaps\": " + numberOrNull(node.pinCaps) + ", \"eapd\": " + numberOrNull(node.eapd) +
        ", \"ampIn\": " + ampJson(node.ampIn) + ", \"ampOut\": " + ampJson(node.ampOut) +
        ", \"connections\": [";
    for (std::size_t i = 0; i < node.connections.size(); ++i) {
        text += (i ? ", " : "") + std::to_string(node.connections[i]);
    }
    text += "], \"selected\": ";
    text += node.selected ? std::to_string(node.connections[*node.selected]) : "null";
    if (node.kind == NodeKind::PinComplex) {
        text += ", \"pinControl\": " + numberOrNull(node.pinControl) + ", \"drivenDefault\": " +
                (node.drivenDefault ? std::to_string(node.drivenDefault->raw) : "null");
    }
    if (isWiredPin(node)) {
        const std::optional<PinPath> path = walker.pinPath(node);
        text += ", \"path\": ";
        if (path) {
            text += "[";
            for (std::size_t i = 0; i < path->chain.size(); ++i) {
                text += (i ? ", " : "") + std::to_string(path->chain[i]);
            }
            text += "]";
        } else {
            text += "null";
        }
    }
    return text + "}";
}

}  // namespace

std::string codecsJson(const std::vector<Codec>& codecs) {
    std::string text = "{\"codecs\": [";
    for (std::size_t c = 0; c < codecs.size(); ++c) {
        const Codec& codec = codecs[c];
        const CodecWalker walker(codec);
        text += c ? ",\n  " : "\n  ";
        text += "{\"address\": " + std::to_string(codec.address) +
                ", \"vendorId\": " + std::to_string(codec.vendorId) +
                ", \"subsystemId\": " + std::to_string(codec.subsystemId) +
                ", \"revisionId\": " + std::to_string(codec.revisionId) +
                ", \"name\": " + jsonString(codecDisplayName(codec)) +
                ", \"dumpName\": " + jsonString(codec.name) + ", \"controllerDevicePath\": " +
                (codec.controllerDevicePath ? jsonString(*codec.controllerDevicePath) : "null") +
                ", \"warnings\": [";
        for (std::size_t w = 0; w < codec.warnings.size(); ++w) {
            text += (w ? ", " : "") + jsonString(codec.warnings[w]);
        }
        text += "], \"nodes\": [";
        for (std::size_t n = 0; n < codec.nodes.size(); ++n) {
            text += n ? ",\n    " : "\n    ";
            text += nodeJson(walker, codec.nodes[n]);
        }
        text += codec.nodes.empty() ? "]}" : "\n  ]}";
    }
    text += codecs.empty() ? "]}\n" : "\n]}\n";
    return text;
}

}  // namespace qv::codec
