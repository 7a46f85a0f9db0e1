/*
 * Finds codec folders by full codec ID and revision, and a vendor name by the upper 16 bits of a
 * codec ID.
 */
#include "applealc/FolderMatch.h"

#include <algorithm>

namespace qv::applealc {

std::vector<const CodecFolder*> foldersFor(const Tree& tree, std::uint32_t codecId,
                                           std::uint32_t revision) {
    std::vector<const CodecFolder*> folders;
    for (const CodecFolder& folder : tree.folders) {
        // A folder whose codecId is nothing never matches; an empty revision list matches any
        // revision.
        if (folder.codecId == codecId &&
            (folder.revisions.empty() ||
             std::ranges::find(folder.revisions, revision) != folder.revisions.end())) {
            folders.push_back(&folder);
        }
    }
    return folders;
}

std::optional<std::string> vendorName(const Tree& tree, std::uint32_t codecId) {
    for (const auto& [name, id] : tree.vendors) {
        if (id == codecId >> 16) {
            return name;
        }
    }
    return std::nullopt;
}

}  // namespace qv::applealc
