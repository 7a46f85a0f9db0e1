/*
 * Finds a Patches list a new codec folder can borrow from the tree. Every folder with a codec ID
 * and a non-empty Patches array becomes a carrier. patchesFor rewrites each carrier's list for the
 * target codec, so lists that differ only in their own codec ID compare equal. Carriers are pooled
 * by the same codec ID, then the same vendor (upper 16 bits), then any folder. The first pool with
 * members decides, and within it the list most members carry wins.
 */
#include "applealc/FolderPatches.h"

#include <algorithm>
#include <functional>

#include "applealc/FolderMatch.h"
#include "applealc/TreeReader.h"
#include "codec/CodecGraph.h"
#include "codec/ResourceReader.h"

namespace qv::applealc {

namespace {

// Least significant byte first: 0x10EC0892 gives 92 08 EC 10, the form patchesFor searches Replace
// data for.
plist::Data littleEndian(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// Keeps the rewritten list beside its folder, so carriers are compared after rewriting.
struct Carrier {
    const CodecFolder* folder;
    plist::Array patches;
};

}  // namespace

plist::Array patchesFor(const plist::Array& patches, std::uint32_t from, std::uint32_t to) {
    const plist::Data find = littleEndian(from);
    const plist::Data replace = littleEndian(to);
    plist::Array written = patches;
    for (plist::Value& patch : written) {
        plist::Value* bytes = patch.dict() ? patch.dict()->find("Replace") : nullptr;
        if (!bytes || !bytes->data()) {
            continue;
        }
        plist::Data data = *bytes->data();
        // Only Replace data is rewritten; Find is left alone. Each next search starts 4 bytes past
        // the last hit, after the bytes just replaced, so no hit is rewritten twice.
        for (auto at = std::ranges::search(data, find).begin(); at != data.end();
             at = std::ranges::search(at + 4, data.end(), find.begin(), find.end()).begin()) {
            std::ranges::copy(replace, at);
        }
        *bytes = std::move(data);
    }
    return written;
}

std::optional<BorrowedPatches> borrowedPatches(const Tree& tree, std::uint32_t codecId) {
    std::vector<Carrier> carriers;
    for (const CodecFolder& folder : tree.folders) {
        if (!folder.codecId) {
            continue;
        }
        const Result<plist::Dictionary> info =
            codec::readResourceDictionary(folder.path / "Info.plist");
        const plist::Array* patches = info ? info->array("Patches") : nullptr;
        // A failed Info.plist read, or a missing or empty Patches array, leaves the folder out.
        if (patches && !patches->empty()) {
            carriers.push_back({&folder, patchesFor(*patches, *folder.codecId, codecId)});
        }
    }
    const std::optional<std::string> vendor = vendorName(tree, codecId);
    const std::pair<std::function<bool(std::uint32_t)>, std::string> pools[] = {
        {[codecId](std::uint32_t id) { return id == codecId; },
         "folders for codec " + codec::hex32(codecId)},
        {[codecId](std::uint32_t id) { return id >> 16 == codecId >> 16; },
         (vendor ? *vendor : "vendor " + codec::hex32(codecId >> 16)) + " folders"},
        {[](std::uint32_t) { return true; }, "folders of the tree"},
    };
    for (const auto& [belongs, kin] : pools) {
        std::vector<const Carrier*> members;
        for (const Carrier& carrier : carriers) {
            // codecId is set here, because only folders with one became carriers.
            if (belongs(*carrier.folder->codecId)) {
                members.push_back(&carrier);
            }
        }
        std::optional<BorrowedPatches> best;
        for (const Carrier* member : members) {
            // Counts the members carrying an equal list, the member itself included, so the count
            // is at least 1. With lists A, B, A the counts are 2, 1, 2, and the strict > keeps the
            // first A.
            const auto sharing = static_cast<std::size_t>(std::ranges::count_if(
                members, [&](const Carrier* other) { return other->patches == member->patches; }));
            if (!best || sharing > best->sharing) {
                best =
                    BorrowedPatches{member->patches, member->folder, sharing, members.size(), kin};
            }
        }
        // The last pool takes every carrier, so nothing comes back only when no folder carries
        // Patches.
        if (best) {
            return best;
        }
    }
    return std::nullopt;
}

}  // namespace qv::applealc
