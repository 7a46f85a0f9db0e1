#pragma once

#include <filesystem>

#include "applealc/AlcTree.h"
#include "platform/Result.h"
#include "plist/Value.h"

namespace qv::applealc {

// Reads AppleALC's tree from its "Resources" folder or the source folder above it: Vendors.plist,
// every codec folder's Info.plist and PinConfigs. An error, saying what is missing, when the
// folder is not such a tree; a damaged file or entry is a problem of the tree, and the rest is
// read. Layout and platform files are read when a layout is looked at (LayoutFiles.h). Nothing is
// written.
Result<Tree> readTree(const std::filesystem::path& folder);

// A file of the tree as its user finds it: its path below "Resources" ("ALC892/layout11.xml").
std::string shownPath(const Tree& tree, const std::filesystem::path& path);

}  // namespace qv::applealc
