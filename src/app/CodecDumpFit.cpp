#include "app/CodecDumpFit.h"

#include "app/CodecDumpId.h"
#include "entries/AppleAlcFit.h"
#include "entries/CatalogueFit.h"
#include "entries/FitText.h"

namespace qv::app {

const char* sectionMenuTitle(patch::CatalogueSection section) {
    return section == patch::CatalogueSection::Desktops ? "Desktop codecs" : "Laptop codecs";
}

DumpFit fitOfCodecDump(const plist::Dictionary& catalogue, const codec::Codec& codec,
                       const applealc::Tree* tree) {
    const std::vector<entries::EntryFit> fits = entries::fitCatalogue(catalogue, codec);
    const std::optional<entries::BestFit> best = entries::bestFit(fits);
    DumpFit fit;
    if (fits.empty()) {
        fit.text = "The catalogue has no entry for codec ID " + codecDumpId(codec) + ".\n";
    }
    for (const entries::EntryFit& entry : fits) {
        fit.text += std::string(sectionMenuTitle(entry.section)) + " \"" + entry.name + "\":\n";
        for (const std::string& line : entries::entryFitLines(codec, entry)) {
            fit.text += line + "\n";
        }
    }
    if (best) {
        const entries::EntryFit& entry = fits[best->entry];
        fit.best = CatalogueChoice{entry.name, entry.section, entry.layouts[best->layout].layout};
        fit.text += "Best: \"" + entry.name + "\" of the " + sectionMenuTitle(entry.section) +
                    " menu, layout " + std::to_string(fit.best->layout) + ".";
    } else {
        fit.text +=
            "No layout of the catalogue fits this codec: its resources can be built for "
            "this board instead.";
    }
    if (tree) {
        const std::vector<entries::EntryFit> alc = entries::fitAppleAlc(*tree, codec);
        const std::optional<entries::BestFit> alcBest = entries::bestFit(alc);
        for (const entries::EntryFit& entry : alc) {
            fit.text += "\nAppleALC " + entry.name + ":";
            for (const std::string& line : entries::entryFitLines(codec, entry)) {
                fit.text += "\n" + line;
            }
        }
        if (alcBest) {
            fit.appleAlc = AppleAlcChoice{alc[alcBest->entry].layouts[alcBest->layout].layout, ""};
        }
    }
    return fit;
}

}  // namespace qv::app
