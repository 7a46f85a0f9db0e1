/*
 * Fits a dump's codec against the catalogue and, when an AppleALC tree is given, against the tree
 * too, gathering every report line in console form and the best choice of each. The catalogue is
 * always fitted first. The tree's problem lines follow, and a damaged tree stops the work before
 * its layouts are fitted, so no AppleALC choice is ever made from it. Each report's lines are
 * joined into one multi-line console line.
 */
#include "app/CodecDumpFit.h"

#include "applealc/TreeProblems.h"
#include "entries/AppleAlcFit.h"
#include "entries/CatalogueFit.h"
#include "entries/FitReport.h"

namespace qv::app {

namespace {

// The window heads a catalogue entry by its menu ("Desktop codecs \"Realtek ALC892\"").
std::string menuHeading(const entries::EntryFit& entry) {
    return std::string(sectionMenuTitle(entry.section)) + " \"" + entry.name + "\"";
}

// A damaged tree is read again from the window's File menu.
constexpr const char* kOpenTreeAgain = ", then open it again (File → Open AppleALC's Tree…)";

// Lines separated by newlines, none leading or trailing; no lines give an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

}  // namespace

const char* sectionMenuTitle(patch::CatalogueSection section) {
    return section == patch::CatalogueSection::Desktops ? "Desktop codecs" : "Laptop codecs";
}

DumpFit fitOfCodecDump(const plist::Dictionary& catalogue, const codec::Codec& codec,
                       const applealc::Tree* tree, const hardware::BoardIdentity& board) {
    const std::vector<entries::EntryFit> fits = entries::fitCatalogue(catalogue, codec);
    const std::optional<entries::BestFit> best = entries::bestFit(fits);
    DumpFit fit;
    fit.said.push_back({joined(entries::fitReportLines(codec, fits, best,
                                                       entries::FitSource::Catalogue, menuHeading)),
                        Color::White});
    if (best) {
        // best indexes an entry of fits and a layout within it; the layout is narrowed to int
        // here, while the AppleALC choice keeps it as int64.
        const entries::EntryFit& entry = fits[best->entry];
        fit.best = CatalogueChoice{entry.name, entry.section,
                                   static_cast<int>(entry.layouts[best->layout].layout)};
    }
    if (!tree) {
        return fit;
    }
    // kOpenTreeAgain is handed over so damage lines can end with how to reopen the tree.
    applealc::FitProblemLines problems = applealc::fitProblemLines(*tree, codec, kOpenTreeAgain);
    fit.said.insert(fit.said.end(), problems.lines.begin(), problems.lines.end());
    fit.treeDamaged = problems.damaged;
    if (fit.treeDamaged) {
        return fit;
    }
    const std::vector<entries::EntryFit> alc = entries::fitAppleAlc(*tree, codec, board);
    const std::optional<entries::BestFit> alcBest = entries::bestFit(alc);
    fit.said.push_back({joined(entries::fitReportLines(codec, alc, alcBest,
                                                       entries::FitSource::AppleAlc, menuHeading)),
                        Color::White});
    if (alcBest) {
        const std::int64_t layout = alc[alcBest->entry].layouts[alcBest->layout].layout;
        fit.appleAlc = AppleAlcChoice{layout, joined(entries::appleAlcLayoutSteps(layout))};
    }
    return fit;
}

}  // namespace qv::app
