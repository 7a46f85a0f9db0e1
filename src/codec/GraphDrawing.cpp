/*
 * Draws a codec's widget graph with Graphviz as SVG, PNG or DOT. Each drawn node becomes a vertex
 * named by its ID, and each connection-list entry becomes an edge from source to sink. The entry
 * that connectionInUse reports is drawn bold, and the given chains are highlighted. When there are
 * more connections than kMostConnectionsDrawn, only those on the wired pins' resource paths and on
 * the given chains are kept, and the picture says so. All drawing runs under one process-wide
 * mutex on one shared Graphviz context, and the layout is freed after each render.
 */
#include "codec/GraphDrawing.h"

#include <gvc.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "codec/CodecName.h"
#include "codec/CodecWalks.h"
#include "codec/NodeStyle.h"

namespace qv::codec {

namespace {

// The same color marks both highlighted vertices and highlighted edges.
constexpr const char* kHighlight = "#d9480f";

struct GraphCloser {
    // Lets unique_ptr close the graph on every return path, including the early errors.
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
    // A newline becomes the backslash-n escape that Graphviz reads as a line break, and a
    // backslash is doubled so that it stays a literal character.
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
    // agsafeset declares the attribute with an empty default when the graph lacks it, then sets
    // the value on this object.
    agsafeset(object, const_cast<char*>(name), const_cast<char*>(value.c_str()),
              const_cast<char*>(""));
}

// The nodes some node lists as a source.
std::set<NodeId> listedNodes(const Codec& codec) {
    // The source lists of all nodes are joined into one set, so a node counts as listed if any
    // node names it.
    std::set<NodeId> listed;
    for (const Node& node : codec.nodes) {
        listed.insert(node.connections.begin(), node.connections.end());
    }
    return listed;
}

bool isDrawn(const Node& node, const std::set<NodeId>& listed) {
    // Only vendor-defined widgets that list no sources and appear in no list are left out; every
    // other node is drawn.
    return node.kind != NodeKind::VendorDefined || !node.connections.empty() ||
           listed.contains(node.nid);
}

// (source, sink) of every connection on the given chains.
using Edges = std::set<std::pair<NodeId, NodeId>>;

Edges chainEdges(const std::vector<std::vector<NodeId>>& chains) {
    Edges edges;
    for (const std::vector<NodeId>& chain : chains) {
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
            // Each chain node is fed by the one after it, so chain {0x14, 0x0c, 0x02} yields edges
            // (0x0c, 0x14) and (0x02, 0x0c); a chain shorter than two nodes yields none.
            edges.insert({chain[i + 1], chain[i]});
        }
    }
    return edges;
}

// The connections on the paths the resources give the wired pins.
Edges wiredPinPathEdges(const Codec& codec) {
    // One walker serves every pin, so the graph's hops are built only once.
    const CodecWalker walker(codec);
    std::vector<std::vector<NodeId>> chains;
    for (const Node& node : codec.nodes) {
        if (isWiredPin(node)) {
            // Only the first, preferred path of each wired pin is kept, and a pin with no path
            // adds no edges.
            if (std::optional<PinPath> path = walker.pinPath(node)) {
                chains.push_back(std::move(path->chain));
            }
        }
    }
    return chainEdges(chains);
}

struct Highlights {
    std::set<NodeId> nodes;
    Edges edges;
};

Highlights highlightsOf(const std::vector<std::vector<NodeId>>& chains) {
    Highlights highlights{{}, chainEdges(chains)};
    for (const std::vector<NodeId>& chain : chains) {
        highlights.nodes.insert(chain.begin(), chain.end());
    }
    return highlights;
}

void addNodes(Agraph_t* graph, const Codec& codec, const Highlights& highlights,
              std::map<NodeId, Agnode_t*>& drawn) {
    const std::set<NodeId> listed = listedNodes(codec);
    for (const Node& node : codec.nodes) {
        if (!isDrawn(node, listed)) {
            continue;
        }
        // The decimal ID makes each name unique per node; for example, node 0x14 becomes "n20".
        std::string name = "n" + std::to_string(node.nid);
        Agnode_t* vertex = agnode(graph, name.data(), 1);
        const NodeStyle style = nodeStyle(node);
        // Highlighting overrides the style's outline color and widens the pen to 3; unhighlighted
        // pins get a width of 2 and other nodes 1.
        const bool highlighted = highlights.nodes.contains(node.nid);
        set(vertex, "shape", style.shape);
        set(vertex, "label", graphvizLabel(style.label));
        set(vertex, "fillcolor", style.fillColor);
        set(vertex, "color", highlighted ? kHighlight : style.outlineColor);
        set(vertex, "penwidth", highlighted ? "3" : node.kind == NodeKind::PinComplex ? "2" : "1");
        set(vertex, "style", style.dashed ? "filled,dashed" : "filled");
        // addEdges and drawableConnections look vertices up here, so leaving a node out also drops
        // every edge that touches it.
        drawn[node.nid] = vertex;
    }
}

// The connections between drawn nodes; with `only`, just those among them.
std::size_t drawableConnections(const Codec& codec, const std::map<NodeId, Agnode_t*>& drawn,
                                const std::optional<Edges>& only) {
    std::size_t count = 0;
    for (const Node& node : codec.nodes) {
        if (!drawn.contains(node.nid)) {
            continue;
        }
        for (NodeId source : node.connections) {
            // Each list entry counts separately, so a source listed twice counts twice.
            count += drawn.contains(source) && (!only || only->contains({source, node.nid}));
        }
    }
    return count;
}

void addEdges(Agraph_t* graph, const Codec& codec, const Highlights& highlights,
              const std::map<NodeId, Agnode_t*>& drawn, const std::optional<Edges>& only) {
    for (const Node& node : codec.nodes) {
        const auto sink = drawn.find(node.nid);
        const std::optional<std::size_t> inUse = connectionInUse(node);
        // A sink that was not drawn ends the loop at once, so its sources add no edges.
        for (std::size_t i = 0; i < node.connections.size() && sink != drawn.end(); ++i) {
            const auto source = drawn.find(node.connections[i]);
            if (source == drawn.end() || (only && !only->contains({source->first, node.nid}))) {
                continue;
            }
            Agedge_t* edge = agedge(graph, source->second, sink->second, nullptr, 1);
            // An optional compares equal to i only when it holds i, so a node with no entry in use
            // draws every edge plain.
            const bool used = inUse == i;
            // A highlight takes precedence over the in-use look in width and color, while the bold
            // style still marks the used entry.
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
    // Reached only for a value outside the enum's three cases, which then renders as SVG.
    return "svg";
}

}  // namespace

std::optional<GraphFormat> graphFormatForPath(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // Lowercasing lets ".SVG" or ".Png" match; a path with no extension or an unknown one gives
    // nothing.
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

Result<GraphPicture> drawCodecGraph(const Codec& codec, GraphFormat format,
                                    const std::vector<std::vector<NodeId>>& highlightedChains) {
    // The lock is held until return, so it covers layout and rendering as well as building the
    // graph.
    std::lock_guard lock(graphvizMutex());
    // With this level, Graphviz reports only errors, not warnings.
    agseterr(AGERR);
    GVC_t* context = graphvizContext();
    std::string graphName = "codec";
    std::unique_ptr<Agraph_t, GraphCloser> graph(agopen(graphName.data(), Agdirected, nullptr));
    if (!context || !graph) {
        return Error{"Graphviz could not start"};
    }
    char hex[16];
    // Eight zero-padded hex digits, plus "0x" and the terminator, fit in the 16-byte buffer.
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
    GraphPicture picture;
    std::optional<Edges> only;
    // This first count has no filter, so it covers every connection between drawn nodes.
    const std::size_t connections = drawableConnections(codec, drawn, only);
    if (connections > kMostConnectionsDrawn) {
        only = wiredPinPathEdges(codec);
        // The caller's chains stay visible even where they leave the wired pins' paths.
        only->insert(highlights.edges.begin(), highlights.edges.end());
        const std::size_t kept = drawableConnections(codec, drawn, only);
        if (kept > kMostConnectionsDrawn) {
            return Error{"the codec graph has " + std::to_string(connections) +
                         " connections, and " + std::to_string(kept) +
                         " on its pins' paths alone: too many for Graphviz to lay out (at most " +
                         std::to_string(kMostConnectionsDrawn) + ")"};
        }
        // For example, keeping 40 of 1200 connections appends "(simplified: 40 of 1200 connections
        // drawn)" on a new line of the graph's title.
        picture.simplification = "the codec graph has " + std::to_string(connections) +
                                 " connections, too many to lay out: only the " +
                                 std::to_string(kept) +
                                 " on the wired pins' paths and the given chains are drawn";
        set(graph.get(), "label",
            agget(graph.get(), const_cast<char*>("label")) + std::string("\\n(simplified: ") +
                std::to_string(kept) + " of " + std::to_string(connections) +
                " connections drawn)");
    }
    // Edges are added only after every vertex exists, since addEdges looks up both ends in drawn.
    addEdges(graph.get(), codec, highlights, drawn, only);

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
    // The render buffer is freed whether or not rendering worked, and the layout is freed before a
    // render error is returned, so the shared context keeps nothing from this drawing.
    gvFreeRenderData(data);
    gvFreeLayout(context, graph.get());
    // A render that reports success but writes nothing is also reported as a missing output
    // plug-in.
    if (rendered != 0 || bytes.empty()) {
        return Error{std::string("Graphviz cannot write ") + formatName(format) +
                     " (is its plug-in installed?)"};
    }
    picture.bytes = std::move(bytes);
    return picture;
}

}  // namespace qv::codec
