#pragma once

#include <cstdint>
#include <vector>

#include "applealc/AlcTree.h"
#include "applealc/LayoutFiles.h"
#include "codec/ResourceCheck.h"
#include "platform/Result.h"

namespace qv::applealc {

// One layout of a codec folder as AppleALC hands it to the driver: the layout file under the id
// Info.plist lists it with (AppleALC goes by that id, not the file's own LayoutID), and the
// platform file listed under the same id.
struct TreeLayout {
    std::int64_t id = 0;
    codec::ResourceSet resources;
    // What makes AppleALC pass the layout over (errors) or is merely odd (warnings), found in the
    // tree rather than against the codec.
    std::vector<codec::Finding> disagreements;
};

// The layout of `entry` in `folder`; an error naming the file when its layout or platform file
// cannot be read.
Result<TreeLayout> treeLayout(const Tree& tree, const CodecFolder& folder, const FileEntry& entry,
                              LayoutFiles& files);

// PinConfigs' entries as the driver's hardware configuration, each at its place in the file.
codec::ResourceSet::Sourced<codec::HardwareConfigResource> pinConfigResource(const Tree& tree);

}  // namespace qv::applealc
