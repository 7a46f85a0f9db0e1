#pragma once

#include <string>

#include "applealc/AlcTree.h"

namespace qv::applealc {

// Which tree was taken, in one line: its Resources folder, how many codec folders and layouts it
// lists, and what of it could not be read ("AppleALC's tree at …/Resources: 3 codec folders,
// 13 layouts; 1 problem: …").
std::string treeSummary(const Tree& tree);

}  // namespace qv::applealc
