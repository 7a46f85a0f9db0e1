/*
 * Combines the layout-id and overlay-place helpers into the id choice, the refusal and the closing
 * line for a board's own AppleALC layout.
 */
#include "applealc/BoardOverlay.h"

#include "applealc/LayoutIds.h"
#include "applealc/Overlay.h"

namespace qv::applealc {

std::int64_t boardLayoutId(const Tree& tree, const codec::Codec& board,
                           std::optional<std::int64_t> given) {
    // A given id is taken as it stands; boardOverlayRefusal is where it is tested.
    return given.value_or(firstFreeLayout(tree, board.vendorId));
}

std::optional<std::string> boardOverlayRefusal(const Tree& tree, const codec::Codec& board,
                                               std::int64_t layout,
                                               const std::filesystem::path& out) {
    // The id is checked first, so a bad id is reported even when the place is unusable as well.
    if (auto refusal = layoutIdRefusal(tree, board.vendorId, layout)) {
        return refusal;
    }
    return overlayPlaceRefusal(tree, out);
}

std::string boardOverlayLine(const Tree& tree, const codec::Codec& board, std::int64_t layout,
                             const std::filesystem::path& out) {
    return "Layout " + std::to_string(layout) + " for AppleALC's " +
           overlayFolder(tree, board).name + " folder: " + (out / "README.txt").string() +
           " says how to lay it over the tree, build AppleALC and select the layout.";
}

}  // namespace qv::applealc
