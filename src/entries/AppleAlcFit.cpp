#include "entries/AppleAlcFit.h"

#include "applealc/FolderMatch.h"
#include "applealc/TreeLayout.h"

namespace qv::entries {

std::vector<EntryFit> fitAppleAlc(const applealc::Tree& tree, const codec::Codec& board) {
    std::vector<EntryFit> fits;
    const std::vector<const applealc::CodecFolder*> folders =
        applealc::foldersFor(tree, board.vendorId, board.revisionId);
    if (folders.empty()) {
        return fits;
    }
    applealc::LayoutFiles files(tree);
    codec::ResourceSet set;
    set.hardwareConfigs.push_back(applealc::pinConfigResource(tree));
    const codec::CheckOptions options{.readdressingUnconfirmed = board.address != 0};
    for (const applealc::CodecFolder* folder : folders) {
        EntryFit fit;
        fit.name = folder->name;
        fit.source = FitSource::AppleAlc;
        for (const applealc::FileEntry& entry : folder->layouts) {
            Result<applealc::TreeLayout> layout = applealc::treeLayout(tree, *folder, entry, files);
            if (!layout) {
                fit.unreadable.push_back("layout " + std::to_string(entry.id) + ": " +
                                         layout.error());
                continue;
            }
            set.layouts = std::move(layout->resources.layouts);
            set.platforms = std::move(layout->resources.platforms);
            fit.layouts.push_back(fitResources(static_cast<int>(entry.id), set, board,
                                               std::move(layout->disagreements), options));
        }
        chooseBest(fit);
        fits.push_back(std::move(fit));
    }
    return fits;
}

}  // namespace qv::entries
