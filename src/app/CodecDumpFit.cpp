#include "app/CodecDumpFit.h"

#include "entries/AppleAlcFit.h"
#include "entries/CatalogueFit.h"
#include "entries/FitReport.h"

namespace qv::app {

namespace {

// The window heads a catalogue entry by its menu ("Desktop codecs \"Realtek ALC892\"").
std::string menuHeading(const entries::EntryFit& entry) {
    return std::string(sectionMenuTitle(entry.section)) + " \"" + entry.name + "\"";
}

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
                       const applealc::Tree* tree) {
    const std::vector<entries::EntryFit> fits = entries::fitCatalogue(catalogue, codec);
    const std::optional<entries::BestFit> best = entries::bestFit(fits);
    DumpFit fit;
    fit.text = joined(
        entries::fitReportLines(codec, fits, best, entries::FitSource::Catalogue, menuHeading));
    if (best) {
        const entries::EntryFit& entry = fits[best->entry];
        fit.best = CatalogueChoice{entry.name, entry.section,
                                   static_cast<int>(entry.layouts[best->layout].layout)};
    }
    if (!tree) {
        return fit;
    }
    const std::vector<entries::EntryFit> alc = entries::fitAppleAlc(*tree, codec);
    const std::optional<entries::BestFit> alcBest = entries::bestFit(alc);
    fit.text += "\n" + joined(entries::fitReportLines(codec, alc, alcBest,
                                                      entries::FitSource::AppleAlc, menuHeading));
    if (alcBest) {
        const std::int64_t layout = alc[alcBest->entry].layouts[alcBest->layout].layout;
        fit.appleAlc = AppleAlcChoice{layout, joined(entries::appleAlcLayoutSteps(layout))};
    }
    return fit;
}

}  // namespace qv::app
