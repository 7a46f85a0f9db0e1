/*
 * Decides which layout ids a codec can take. useOf looks for the id among the Layouts and
 * Platforms entries of folders with the codec's ID, then among PinConfigs entries for that codec
 * and layout, and answers where it found it. firstFreeLayout counts up from 11 past every used id.
 * layoutIdRefusal turns either rule into a message.
 */
#include "applealc/LayoutIds.h"

#include <algorithm>

namespace qv::applealc {

namespace {

// Where the tree uses `id` for the codec ("ALC892/Info.plist: Files → Layouts"); nothing when
// it does not.
std::optional<std::string> useOf(const Tree& tree, std::uint32_t codecId, std::int64_t id) {
    for (const CodecFolder& folder : tree.folders) {
        // An empty codecId never equals a value, so folders without one are skipped.
        if (folder.codecId != codecId) {
            continue;
        }
        for (const auto& [entries, key] :
             {std::pair{&folder.layouts, "Layouts"}, std::pair{&folder.platforms, "Platforms"}}) {
            if (std::ranges::find(*entries, id, &FileEntry::id) != entries->end()) {
                return folder.name + "/Info.plist: Files → " + key;
            }
        }
    }
    for (const PinConfig& config : tree.pinConfigs) {
        if (config.entry.codecId == codecId && config.entry.layoutId == id) {
            return std::string(kPinConfigsInfo) + ": HDAConfigDefault[" +
                   std::to_string(config.index) + "]";
        }
    }
    return std::nullopt;
}

}  // namespace

std::int64_t firstFreeLayout(const Tree& tree, std::uint32_t codecId) {
    std::int64_t id = kFirstOwnLayout;
    // Ends because the tree lists finitely many ids.
    while (useOf(tree, codecId, id)) {
        ++id;
    }
    return id;
}

std::optional<std::string> layoutIdRefusal(const Tree& tree, std::uint32_t codecId,
                                           std::int64_t id) {
    // Checked before any lookup, so 0 and negative ids get this message rather than a search.
    if (id < kFirstOwnLayout) {
        return "layout " + std::to_string(id) +
               " is below 11: ids 1 to 10 are kept for AppleALC's oldest shared layouts";
    }
    if (std::optional<std::string> use = useOf(tree, codecId, id)) {
        // The first free id is searched anew from 11, so it can be lower than the refused id.
        return "layout " + std::to_string(id) + " is taken for this codec (" + *use +
               "); the first free one is " + std::to_string(firstFreeLayout(tree, codecId));
    }
    return std::nullopt;
}

}  // namespace qv::applealc
