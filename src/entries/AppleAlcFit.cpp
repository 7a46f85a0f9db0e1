/*
 * Scores how well each layout in AppleALC's folders for the board's codec fits that board. One
 * ResourceSet is shared across the whole loop: its hardware config, taken from the tree's
 * PinConfigs, is set once, and its layouts and platforms are replaced for each layout before
 * fitResources reads them. A layout the tree cannot turn into resources is recorded in unreadable
 * and skipped, not scored. When a folder is done, its fits are ordered by layout number and
 * chooseBest picks among them.
 */
#include "entries/AppleAlcFit.h"

#include <algorithm>

#include "applealc/FolderMatch.h"
#include "applealc/TreeLayout.h"

namespace qv::entries {

namespace {

// The comments of a layout: its Files entry's, and those of PinConfigs' entries for it.
std::vector<std::string> layoutComments(const applealc::Tree& tree, std::uint32_t codecId,
                                        const applealc::FileEntry& entry) {
    // The Files comment comes first, and each matching PinConfigs entry adds its Comment and then
    // its Codec, so n entries give 1 + 2n strings.
    std::vector<std::string> comments{entry.comment};
    for (const applealc::PinConfig& config : tree.pinConfigs) {
        if (config.entry.codecId == codecId && config.entry.layoutId == entry.id) {
            comments.push_back(config.entry.comment);
            comments.push_back(config.entry.codec);
        }
    }
    return comments;
}

}  // namespace

std::vector<EntryFit> fitAppleAlc(const applealc::Tree& tree, const codec::Codec& board,
                                  const hardware::BoardIdentity& identity) {
    const BoardNames names = boardNames(identity);
    std::vector<EntryFit> fits;
    const std::vector<const applealc::CodecFolder*> folders =
        applealc::foldersFor(tree, board.vendorId, board.revisionId);
    // A codec with no folder yields no fits at all, not a fit with no layouts.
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
            // These are assigned, not appended, so nothing from the previous layout reaches
            // fitResources.
            set.layouts = std::move(layout->resources.layouts);
            set.platforms = std::move(layout->resources.platforms);
            LayoutFit layoutFit =
                fitResources(entry.id, set, board, std::move(layout->disagreements), options);
            layoutFit.mention = boardMention(names, layoutComments(tree, board.vendorId, entry));
            fit.layouts.push_back(std::move(layoutFit));
        }
        // Listed as a reader counts, whatever the order of the folder's Files entries.
        std::ranges::stable_sort(fit.layouts, {}, &LayoutFit::layout);
        chooseBest(fit);
        fits.push_back(std::move(fit));
    }
    return fits;
}

}  // namespace qv::entries
