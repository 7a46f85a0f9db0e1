#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "applealc/AlcTree.h"

namespace qv::applealc {

// The tree's problems as they bear on one codec.
struct CodecProblems {
    // What a fit of the codec needs and could not read ("FILE: what is wrong"): Vendors.plist,
    // PinConfigs, a folder named after the codec whose Info.plist is damaged, a PinConfigs entry
    // for the codec. A fit without them would answer wrongly.
    std::vector<std::string> damage;
    // The problems of the codec's folders and of the tree's own files, each in full.
    std::vector<std::string> warnings;
    // How many problems other codecs' folders have, and those folders.
    std::size_t elsewhere = 0;
    std::vector<std::string> elsewhereFolders;
};

// The problems of the tree for the codec `codecId`, whose model is `model` ("ALC892"; a folder
// is taken to be the codec's when its name holds the model as a word of its own, as
// "ALC892" and "ALC892_1" do).
CodecProblems problemsFor(const Tree& tree, std::uint32_t codecId, const std::string& model);

// One line for the problems of other folders: "3 problems in other codecs' folders (ALC269,
// CX20590) are passed over"; empty when there are none.
std::string elsewhereLine(const CodecProblems& problems);

}  // namespace qv::applealc
