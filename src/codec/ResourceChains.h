#pragma once

#include <cstdint>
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

// The platform files resourceChains reads: the file itself, or those of the folder by name.
std::vector<std::filesystem::path> platformFiles(const std::filesystem::path& resources);

// The chains of one layout of a resource folder, and the files they come from.
struct LayoutChains {
    std::filesystem::path layoutFile;
    std::filesystem::path platformFile;
    std::vector<std::vector<NodeId>> chains;
};

// The chains of the path maps that layout N's PathMapRef entries name: the layout file is
// layoutN.xml (or .xml.zlib) in the folder, its platform file PlatformsN.xml, else
// Platforms.xml, else the folder's only platform file (each plain or .zlib). An error names the
// missing file or path map.
Result<LayoutChains> layoutChains(const std::filesystem::path& folder, std::int64_t layout);

}  // namespace qv::codec
