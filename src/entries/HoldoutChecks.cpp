/*
 * Runs a leave-one-out check for every catalogue model and each of its variants in the corpus
 * dumps. Each board of a variant is held out in turn, an entry is made from the remaining boards,
 * and every layout convention of the model's section is fitted to the held-out board's codec. Each
 * fit that succeeds is recorded in that variant's MadeModel checks. Entries that cannot be made,
 * and layouts that fail to fit, are skipped without a record.
 */
#include "entries/HoldoutChecks.h"

#include "entries/LayoutConventions.h"
#include "entries/ModelVariants.h"

namespace qv::entries {

std::vector<MadeModel> holdoutChecks(const DumpCorpus& corpus) {
    std::vector<MadeModel> checked;
    for (const CatalogueModel& model : catalogueModels()) {
        for (const ModelVariant& variant :
             modelVariants(model, corpus.withCodecId(model.codecId))) {
            // With one board, holding it out leaves nothing to make the entry from.
            if (variant.boards.size() < 2) {
                continue;
            }
            MadeModel result{model, variant.name, {}, {}};
            for (const Board* left : variant.boards) {
                std::vector<const Board*> others;
                for (const Board* board : variant.boards) {
                    if (board != left) {
                        others.push_back(board);
                    }
                }
                Result<MadeEntry> made = makeCatalogueEntry(model, variant.name, others);
                if (!made) {
                    continue;
                }
                for (const LayoutConvention& convention : sectionConventions(model.section)) {
                    // The held-out board's codec is copied and moved to the convention's address,
                    // so layout 9 (address 2) is fitted to a codec at address 2.
                    codec::Codec placed = left->codec;
                    placed.address = convention.address;
                    Result<LayoutFit> fit = fitLayout(made->entry, model.section, variant.name,
                                                      convention.layout, placed);
                    if (fit) {
                        result.checks.push_back({left->dump, convention.address, std::move(*fit)});
                    }
                }
            }
            // A variant is kept even when every holdout failed, so its checks may be empty.
            checked.push_back(std::move(result));
        }
    }
    return checked;
}

}  // namespace qv::entries
