#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "applealc/AlcTree.h"
#include "codec/CodecGraph.h"
#include "platform/Console.h"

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
    // The codec they bear on; 0 for none (the tree read before any codec is known).
    std::uint32_t codecId = 0;
};

// The problems of the tree for the codec `codecId`, whose model is `model` ("ALC892"; a folder
// is taken to be the codec's when its name holds the model as a word of its own, as
// "ALC892" and "ALC892_1" do). With `codecId` 0 no folder is the codec's: the tree's own files'
// problems are its warnings and damage, every folder's are elsewhere.
CodecProblems problemsFor(const Tree& tree, std::uint32_t codecId, const std::string& model);

// One line for the problems of other folders: "3 problems of the tree elsewhere (ALC269,
// CX20590) passed over: they do not touch this codec's layouts"; with no codec, that each is
// named when a codec of its folder is fitted. Empty when there are none.
std::string elsewhereLine(const CodecProblems& problems);

// What a fit of `codec` says of the tree before its layouts, as both faces show it (without
// their prefixes or line feeds): each problem of the codec's folders and of the tree's own files
// ("warning: … (passed over)", yellow); the elsewhere line (yellow); each file damaged where the
// codec needs it and what is wrong ("error: FILE: …", red), then what to do, ended by `retry`
// (the face's way to try again: ", then run this again").
struct FitProblemLines {
    std::vector<ConsoleLine> lines;
    // The fit cannot be trusted: it is refused.
    bool damaged = false;
};
FitProblemLines fitProblemLines(const Tree& tree, const codec::Codec& codec,
                                const std::string& retry);

}  // namespace qv::applealc
