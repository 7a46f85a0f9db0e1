#pragma once

#include <string>

#include "applealc/AlcTree.h"
#include "applealc/TreeProblems.h"

namespace qv::applealc {

// Which tree was taken, in one line: its Resources folder, how many codec folders and layouts it
// lists, the problems that bear on the codec of `problems` (with none, those of the tree's own
// files) each in full, and the others in their one line ("AppleALC's tree at …/Resources:
// 3 codec folders, 13 layouts; 1 problem: …; 2 problems in codec folders (…) passed over: …").
std::string treeSummary(const Tree& tree, const CodecProblems& problems);

}  // namespace qv::applealc
