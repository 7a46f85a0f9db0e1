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

// The codec graph laid out by Graphviz (dot): every node with its type's shape, sound flowing
// along the edges from a source to the node that lists it, each node's connection in use bold
// (see connectionInUse), the
// nodes and connections of the given chains highlighted. A chain lists nodes in resource
// order, each node listing the next as a source (pin -> ... -> Audio Output, Audio Input ->
// ... -> pin). Vendor-defined widgets without any connection are left out. The result is the
// file's bytes.
Result<std::string> drawCodecGraph(const Codec& codec, GraphFormat format,
                                   const std::vector<std::vector<NodeId>>& highlightedChains = {});

}  // namespace qv::codec
