#pragma once

#include <filesystem>
#include <vector>

#include "codec/CodecGraph.h"
#include "platform/Result.h"

namespace qv::codec {

// The node chains of the driver's platform files, to highlight in a codec graph: those of one
// file, or of every file of a folder whose name starts with "Platforms". A file may be XML or
// binary, ".zlib" compressed, or a bare <dict> without the XML declaration and <plist>
// element, as the driver ships them. A chain is an array of dictionaries that each hold an
// integer "NodeID"; a NodeID no codec can have (outside 0x00 to 0xff) ends the chain there.
Result<std::vector<std::vector<NodeId>>> resourceChains(const std::filesystem::path& resources);

}  // namespace qv::codec
