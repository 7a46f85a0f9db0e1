#include <cstdio>

#include "codec/CodecName.h"
#include "codec/CodecShow.h"
#include "codec/CodecWalks.h"
#include "codec/PinRoles.h"
#include "platform/Utf8.h"

namespace qv::codec {

namespace {

// A JSON string; bytes that are not UTF-8 become U+FFFD, so the output stays valid JSON.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
        if (i + length > text.size() || !isValidUtf8(std::string_view(text).substr(i, length))) {
            length = 0;
        }
        if (length == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out.append(text, i, length);
        }
        i += length;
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

std::string nodeJson(const Codec& codec, const Node& node) {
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
    if (isWiredPin(node)) {
        const std::optional<PinPath> path = pinPath(codec, node);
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
        text += c ? ",\n  " : "\n  ";
        text += "{\"address\": " + std::to_string(codec.address) +
                ", \"vendorId\": " + std::to_string(codec.vendorId) +
                ", \"subsystemId\": " + std::to_string(codec.subsystemId) +
                ", \"revisionId\": " + std::to_string(codec.revisionId) +
                ", \"name\": " + jsonString(codecDisplayName(codec)) +
                ", \"dumpName\": " + jsonString(codec.name) + ", \"nodes\": [";
        for (std::size_t n = 0; n < codec.nodes.size(); ++n) {
            text += n ? ",\n    " : "\n    ";
            text += nodeJson(codec, codec.nodes[n]);
        }
        text += codec.nodes.empty() ? "]}" : "\n  ]}";
    }
    text += codecs.empty() ? "]}\n" : "\n]}\n";
    return text;
}

}  // namespace qv::codec
