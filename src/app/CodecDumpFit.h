#pragma once

#include <optional>
#include <string>
#include <vector>

#include "applealc/AlcTree.h"
#include "codec/CodecGraph.h"
#include "hardware/BoardIdentity.h"
#include "patch/ResourcePatcher.h"
#include "platform/Console.h"
#include "plist/Value.h"

// Which entry and layout of the catalogue, and of AppleALC's tree, fit the codec of a dump the
// window opened, in the window's words: the one place the window asks for a fit.
namespace qv::app {

// A catalogue entry as its menu names it, and a layout of it.
struct CatalogueChoice {
    std::string entry;
    patch::CatalogueSection section = patch::CatalogueSection::Desktops;
    int layout = 0;
};

// The layout of AppleALC's tree that fits best, and how to try it and select it.
struct AppleAlcChoice {
    std::int64_t layout = 0;
    std::string advice;
};

struct DumpFit {
    // Each entry made for the codec and each of its layouts: fits or not (with its first
    // error), the board's pins it routes; then the best, or that nothing fits; then, when a tree
    // is open, what of the tree bears on the codec (its warnings, or the damage that refuses its
    // fit, in their colours) and the same report over the tree's layouts. Each line as the
    // console shows it; a report is one line of several.
    std::vector<ConsoleLine> said;
    std::optional<CatalogueChoice> best;
    // The tree's best layout, when one fits.
    std::optional<AppleAlcChoice> appleAlc;
    // The tree is damaged where the codec needs it: it offers nothing.
    bool treeDamaged = false;
};

// The fit of `codec` of a dump taken on `board`; over the tree too when one is given.
DumpFit fitOfCodecDump(const plist::Dictionary& catalogue, const codec::Codec& codec,
                       const applealc::Tree* tree, const hardware::BoardIdentity& board);

// The title of a catalogue section's menu in the window ("Desktop codecs").
const char* sectionMenuTitle(patch::CatalogueSection section);

}  // namespace qv::app
