#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "entries/CatalogueEntry.h"
#include "entries/LayoutFit.h"

// The catalogue's source made from a corpus of codec dumps and checked against it.
namespace qv::entries {

struct LayoutCheck {
    std::string dump;
    // The board's codec as checked: at the layout's address.
    unsigned address = 0;
    LayoutFit fit;
};

struct MadeModel {
    CatalogueModel model;
    // The entry's name: the model's, or one of its variants' (ModelVariants.h).
    std::string name;
    MadeEntry made;
    // Each layout of the entry against each board of the model.
    std::vector<LayoutCheck> checks;
};

struct MadeCatalogue {
    std::vector<MadeModel> entries;
    // Models no dump of the corpus backs: no entry.
    std::vector<CatalogueModel> withoutDumps;
    // Models whose entry could not be made, with the reason.
    std::vector<std::string> failures;

    std::size_t failedChecks() const;
};

// An entry for every catalogue model the corpus has boards of (one for each of its variants
// where one cannot serve them all), each layout checked against every board it was made from,
// placed at the layout's address (layout 9's address 2).
MadeCatalogue makeCatalogue(const DumpCorpus& corpus);

// The entry's file in a catalogue source folder: "Desktops/<name>.plist" or "Laptops/...".
std::filesystem::path entryFile(const MadeModel& entry);

// The source folder's entry files as the catalogue makes them, each as the bytes to write.
struct SourceFile {
    std::filesystem::path relative;
    plist::Data bytes;
};
Result<std::vector<SourceFile>> sourceFiles(const MadeCatalogue& catalogue);

}  // namespace qv::entries
