/*
 * Turns parsed codecs into the JSON text that `codecsJson` returns: each codec becomes an object
 * of its IDs, names, warnings and nodes, and each node becomes an object built by `nodeJson`. One
 * `CodecWalker` is built per codec and shared by all of that codec's nodes, so the connection
 * graph is indexed once and not once per wired pin. Every string taken from the dump passes
 * through `textJson`. An absent optional is written as JSON null rather than left out, so a key is
 * present whenever the node's kind has that field.
 */
#include "codec/CodecName.h"
#include "codec/CodecShow.h"
#include "codec/CodecWalks.h"
#include "codec/PinRoles.h"
#include "platform/JsonText.h"
#include "platform/Utf8.h"

namespace qv::codec {

namespace {

// Text as the codec's JSON gives it: bytes that are not UTF-8 and control characters become
// U+FFFD.
json::Value textJson(const std::string& text) {
    return toValidText(text);
}

json::Value ampJson(const std::optional<AmpCaps>& caps) {
    if (!caps) {
        return nullptr;
    }
    return json::Value{{"offset", caps->offset},
                       {"steps", caps->steps},
                       {"stepSize", caps->stepSize},
                       {"mute", caps->mute}};
}

template <class T>
json::Value numberOrNull(const std::optional<T>& value) {
    return value ? json::Value(*value) : json::Value(nullptr);
}

json::Value nodeJson(const CodecWalker& walker, const Node& node) {
    // `selected` holds an index into `connections`, and the JSON gives the node ID found at that
    // index; a selection of 1 with connections [12, 13] is written as 13.
    json::Value value{{"nid", node.nid},
                      {"type", textJson(node.type)},
                      {"wcaps", node.wcaps},
                      {"pinDefault", node.pinDefault ? json::Value(node.pinDefault->raw) : nullptr},
                      {"pinCaps", numberOrNull(node.pinCaps)},
                      {"eapd", numberOrNull(node.eapd)},
                      {"ampIn", ampJson(node.ampIn)},
                      {"ampOut", ampJson(node.ampOut)},
                      {"connections", node.connections},
                      {"selected", node.selected ? json::Value(node.connections[*node.selected])
                                                 : json::Value(nullptr)}};
    if (node.kind == NodeKind::PinComplex) {
        value["pinControl"] = numberOrNull(node.pinControl);
        value["drivenDefault"] =
            node.drivenDefault ? json::Value(node.drivenDefault->raw) : json::Value(nullptr);
    }
    // Only wired pins get a path, and only the first of the walker's paths, which is the cheapest;
    // a wired pin the walk cannot join to a converter gets null.
    if (isWiredPin(node)) {
        const std::optional<PinPath> path = walker.pinPath(node);
        value["path"] = path ? json::Value(path->chain) : json::Value(nullptr);
    }
    return value;
}

}  // namespace

std::string codecsJson(const std::vector<Codec>& codecs) {
    json::Value values = json::Value::array();
    for (const Codec& codec : codecs) {
        const CodecWalker walker(codec);
        json::Value warnings = json::Value::array();
        for (const std::string& warning : codec.warnings) {
            warnings.push_back(textJson(warning));
        }
        json::Value nodes = json::Value::array();
        for (const Node& node : codec.nodes) {
            nodes.push_back(nodeJson(walker, node));
        }
        values.push_back(
            json::Value{{"address", codec.address},
                        {"vendorId", codec.vendorId},
                        {"subsystemId", codec.subsystemId},
                        {"revisionId", codec.revisionId},
                        {"name", textJson(codecDisplayName(codec))},
                        {"dumpName", textJson(codec.name)},
                        {"controllerDevicePath", codec.controllerDevicePath
                                                     ? textJson(*codec.controllerDevicePath)
                                                     : json::Value(nullptr)},
                        {"warnings", warnings},
                        {"nodes", nodes}});
    }
    // The document ends with a newline after its closing brace.
    return json::text(json::Value{{"codecs", values}}, {"codecs", "nodes"}) + "\n";
}

}  // namespace qv::codec
