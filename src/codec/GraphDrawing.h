#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "codec/CodecGraph.h"
#include "platform/Result.h"

namespace qv::codec {

enum class GraphFormat { Svg, Png, Dot };

// The format a file name asks for by its extension (.svg, .png, .dot; any case).
std::optional<GraphFormat> graphFormatForPath(const std::filesystem::path& path);

// Graphviz lays out a real codec (up to a few hundred connections) in well under a second; a
// graph with far more connections would keep it busy for minutes.
inline constexpr std::size_t kMostConnectionsDrawn = 600;

struct GraphPicture {
    // The file's bytes.
    std::string bytes;
    // Where the graph had too many connections to lay out, what was drawn instead, in words.
    std::optional<std::string> simplification;
};

// The codec graph laid out by Graphviz (dot): every node with its type's shape, sound flowing
// along the edges from a source to the node that lists it, each node's connection in use bold
// (see connectionInUse), the
// nodes and connections of the given chains highlighted. A chain lists nodes in resource
// order, each node listing the next as a source (pin -> ... -> Audio Output, Audio Input ->
// ... -> pin). Vendor-defined widgets without any connection are left out. A graph of more than
// kMostConnectionsDrawn connections is drawn with only those on the wired pins' paths and the
// given chains (said in `simplification`), and refused when even those are too many.
Result<GraphPicture> drawCodecGraph(const Codec& codec, GraphFormat format,
                                    const std::vector<std::vector<NodeId>>& highlightedChains = {});

}  // namespace qv::codec
