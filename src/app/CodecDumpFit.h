#pragma once

#include <optional>
#include <string>

#include "applealc/AlcTree.h"
#include "codec/CodecGraph.h"
#include "patch/ResourcePatcher.h"
#include "plist/Value.h"

// Which entry and layout of the catalogue fit the codec of a dump the window opened, in the
// window's words: the one place the window asks the catalogue's fit.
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
    // error), the board's pins it routes; then the best, or that nothing fits; the same for
    // AppleALC's tree after it, when one is open.
    std::string text;
    std::optional<CatalogueChoice> best;
    // The tree's best layout, when one fits.
    std::optional<AppleAlcChoice> appleAlc;
};

DumpFit fitOfCodecDump(const plist::Dictionary& catalogue, const codec::Codec& codec,
                       const applealc::Tree* tree);

// The title of a catalogue section's menu in the window ("Desktop codecs").
const char* sectionMenuTitle(patch::CatalogueSection section);

}  // namespace qv::app
