#include "codec/GraphDrawing.h"

#include <gvc.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "codec/CodecName.h"
#include "codec/NodeStyle.h"

namespace qv::codec {

namespace {

constexpr const char* kHighlight = "#d9480f";

struct GraphCloser {
    void operator()(Agraph_t* graph) const { agclose(graph); }
};

// Graphviz keeps global state: one drawing at a time.
std::mutex& graphvizMutex() {
    static std::mutex mutex;
    return mutex;
}

// One Graphviz context for the whole process: its text layout keeps the last font it used,
// whose name lives in the context, so a context freed after a drawing would leave the next
// drawing comparing against freed memory.
GVC_t* graphvizContext() {
    static GVC_t* context = gvContext();
    return context;
}

// A label as Graphviz reads it: lines joined by "\n", backslashes of the text kept.
std::string graphvizLabel(const std::string& text) {
    std::string label;
    for (char c : text) {
        if (c == '\n') {
            label += "\\n";
        } else if (c == '\\') {
            label += "\\\\";
        } else {
            label += c;
        }
    }
    return label;
}

void set(void* object, const char* name, const std::string& value) {
    agsafeset(object, const_cast<char*>(name), const_cast<char*>(value.c_str()),
              const_cast<char*>(""));
}

bool isDrawn(const Codec& codec, const Node& node) {
    if (node.kind != NodeKind::VendorDefined || !node.connections.empty()) {
        return true;
    }
    return std::ranges::any_of(codec.nodes, [&node](const Node& other) {
        return std::ranges::find(other.connections, node.nid) != other.connections.end();
    });
}

struct Highlights {
    std::set<NodeId> nodes;
    // (source, sink) of the connections on a chain.
    std::set<std::pair<NodeId, NodeId>> edges;
};

Highlights highlightsOf(const std::vector<std::vector<NodeId>>& chains) {
    Highlights highlights;
    for (const std::vector<NodeId>& chain : chains) {
        highlights.nodes.insert(chain.begin(), chain.end());
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
            highlights.edges.insert({chain[i + 1], chain[i]});
        }
    }
    return highlights;
}

void addNodes(Agraph_t* graph, const Codec& codec, const Highlights& highlights,
              std::map<NodeId, Agnode_t*>& drawn) {
    for (const Node& node : codec.nodes) {
        if (!isDrawn(codec, node)) {
            continue;
        }
        std::string name = "n" + std::to_string(node.nid);
        Agnode_t* vertex = agnode(graph, name.data(), 1);
        const NodeStyle style = nodeStyle(node);
        const bool highlighted = highlights.nodes.contains(node.nid);
        set(vertex, "shape", style.shape);
        set(vertex, "label", graphvizLabel(style.label));
        set(vertex, "fillcolor", style.fillColor);
        set(vertex, "color", highlighted ? kHighlight : style.outlineColor);
        set(vertex, "penwidth", highlighted ? "3" : node.kind == NodeKind::PinComplex ? "2" : "1");
        set(vertex, "style", style.dashed ? "filled,dashed" : "filled");
        drawn[node.nid] = vertex;
    }
}

void addEdges(Agraph_t* graph, const Codec& codec, const Highlights& highlights,
              const std::map<NodeId, Agnode_t*>& drawn) {
    for (const Node& node : codec.nodes) {
        const auto sink = drawn.find(node.nid);
        const std::optional<std::size_t> inUse = connectionInUse(node);
        for (std::size_t i = 0; i < node.connections.size() && sink != drawn.end(); ++i) {
            const auto source = drawn.find(node.connections[i]);
            if (source == drawn.end()) {
                continue;
            }
            Agedge_t* edge = agedge(graph, source->second, sink->second, nullptr, 1);
            const bool used = inUse == i;
            const bool highlighted = highlights.edges.contains({source->first, node.nid});
            set(edge, "style", used ? "bold" : "solid");
            set(edge, "penwidth", highlighted ? "3" : used ? "2.5" : "1");
            set(edge, "color", highlighted ? kHighlight : used ? "#212529" : "#868e96");
        }
    }
}

const char* formatName(GraphFormat format) {
    switch (format) {
        case GraphFormat::Svg:
            return "svg";
        case GraphFormat::Png:
            return "png";
        case GraphFormat::Dot:
            return "dot";
    }
    return "svg";
}

}  // namespace

std::optional<GraphFormat> graphFormatForPath(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".svg") {
        return GraphFormat::Svg;
    }
    if (extension == ".png") {
        return GraphFormat::Png;
    }
    if (extension == ".dot") {
        return GraphFormat::Dot;
    }
    return std::nullopt;
}

Result<std::string> drawCodecGraph(const Codec& codec, GraphFormat format,
                                   const std::vector<std::vector<NodeId>>& highlightedChains) {
    std::lock_guard lock(graphvizMutex());
    agseterr(AGERR);
    GVC_t* context = graphvizContext();
    std::string graphName = "codec";
    std::unique_ptr<Agraph_t, GraphCloser> graph(agopen(graphName.data(), Agdirected, nullptr));
    if (!context || !graph) {
        return Error{"Graphviz could not start"};
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08x", codec.vendorId);
    set(graph.get(), "label",
        graphvizLabel(codecDisplayName(codec) + " (" + hex + ") at address " +
                      std::to_string(codec.address)));
    set(graph.get(), "labelloc", "t");
    set(graph.get(), "rankdir", "LR");
    set(graph.get(), "nodesep", "0.2");
    set(graph.get(), "ranksep", "0.7");
    set(graph.get(), "fontname", "Helvetica");
    agattr(graph.get(), AGNODE, const_cast<char*>("fontname"), const_cast<char*>("Helvetica"));
    agattr(graph.get(), AGNODE, const_cast<char*>("fontsize"), const_cast<char*>("10"));
    agattr(graph.get(), AGEDGE, const_cast<char*>("arrowsize"), const_cast<char*>("0.6"));

    const Highlights highlights = highlightsOf(highlightedChains);
    std::map<NodeId, Agnode_t*> drawn;
    addNodes(graph.get(), codec, highlights, drawn);
    addEdges(graph.get(), codec, highlights, drawn);

    if (gvLayout(context, graph.get(), "dot") != 0) {
        return Error{"Graphviz could not lay out the codec graph"};
    }
    char* data = nullptr;
    unsigned int length = 0;
    const int rendered = gvRenderData(context, graph.get(), formatName(format), &data, &length);
    std::string bytes;
    if (rendered == 0 && data) {
        bytes.assign(data, length);
    }
    gvFreeRenderData(data);
    gvFreeLayout(context, graph.get());
    if (rendered != 0 || bytes.empty()) {
        return Error{std::string("Graphviz cannot write ") + formatName(format) +
                     " (is its plug-in installed?)"};
    }
    return bytes;
}

}  // namespace qv::codec
