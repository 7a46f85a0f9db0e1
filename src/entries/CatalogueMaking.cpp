/*
 * Builds an entry for each catalogue model from the corpus boards that share its codec ID, one per
 * variant, then checks every layout of each made entry against each board it was made from. Models
 * without boards, entries that cannot be made and layouts that cannot be read are recorded, and
 * none of them stops the run. sourceFiles then turns the entries into plist XML bytes at their
 * section paths.
 */
#include "entries/CatalogueMaking.h"

#include "entries/LayoutConventions.h"
#include "entries/ModelVariants.h"
#include "plist/XmlWriter.h"

namespace qv::entries {

// Counts only checks whose layout does not fit; checks that could not be run at all are in
// failures, not here.
std::size_t MadeCatalogue::failedChecks() const {
    std::size_t failed = 0;
    for (const MadeModel& entry : entries) {
        for (const LayoutCheck& check : entry.checks) {
            failed += check.fit.fits() ? 0 : 1;
        }
    }
    return failed;
}

namespace {

// Each layout of the entry against each board, placed at the layout's address.
void checkEntry(MadeModel& entry, const std::vector<const Board*>& boards,
                std::vector<std::string>& failures) {
    for (const LayoutConvention& convention : sectionConventions(entry.model.section)) {
        for (const Board* board : boards) {
            // A copy moved to the convention's address, so the board's own address in its dump
            // does not enter the fit.
            codec::Codec placed = board->codec;
            placed.address = convention.address;
            Result<LayoutFit> fit = fitLayout(entry.made.entry, entry.model.section, entry.name,
                                              convention.layout, placed);
            if (!fit) {
                failures.push_back(entry.name + ": " + fit.error());
                continue;
            }
            entry.checks.push_back({board->dump, convention.address, std::move(*fit)});
        }
    }
}

}  // namespace

MadeCatalogue makeCatalogue(const DumpCorpus& corpus) {
    MadeCatalogue catalogue;
    for (const CatalogueModel& model : catalogueModels()) {
        const std::vector<const Board*> boards = corpus.withCodecId(model.codecId);
        if (boards.empty()) {
            catalogue.withoutDumps.push_back(model);
            continue;
        }
        for (const ModelVariant& variant : modelVariants(model, boards)) {
            Result<MadeEntry> made = makeCatalogueEntry(model, variant.name, variant.boards);
            if (!made) {
                catalogue.failures.push_back(made.error());
                continue;
            }
            // The entry is checked before it is moved into the list, so its checks travel with it.
            MadeModel entry{model, variant.name, std::move(*made), {}};
            checkEntry(entry, variant.boards, catalogue.failures);
            catalogue.entries.push_back(std::move(entry));
        }
    }
    return catalogue;
}

std::filesystem::path entryFile(const MadeModel& entry) {
    return std::filesystem::path(patch::sectionKey(entry.model.section)) / (entry.name + ".plist");
}

Result<std::vector<SourceFile>> sourceFiles(const MadeCatalogue& catalogue) {
    std::vector<SourceFile> files;
    for (const MadeModel& entry : catalogue.entries) {
        Result<plist::Data> bytes = plist::writeXml(plist::Value(entry.made.entry));
        if (!bytes) {
            // The first entry that cannot be written fails the whole call, and no files are
            // returned.
            return Error{entry.name + ": " + bytes.error()};
        }
        files.push_back({entryFile(entry), std::move(*bytes)});
    }
    return files;
}

}  // namespace qv::entries
