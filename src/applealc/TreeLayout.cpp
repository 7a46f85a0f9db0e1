/*
 * Assembles one layout of a codec folder as the driver would receive it, and records what in the
 * tree disagrees with it. treeLayout checks the Files entries of the folder's Info.plist for
 * duplicate ids, reads the layout and platform files through LayoutFiles, and files them under
 * shown paths in a ResourceSet. It then looks in the PinConfigs entries for one that seems meant
 * for this layout but names the wrong codec. pinConfigResource turns the tree's PinConfigs entries
 * into a hardware configuration resource whose entries sit at their original array positions.
 */
#include "applealc/TreeLayout.h"

#include <algorithm>

#include "applealc/TreeReader.h"

namespace qv::applealc {

namespace {

using Severity = codec::Finding::Severity;

// Counts the entries whose id equals `id`. Callers treat 0 as missing and more than 1 as a
// duplicate.
std::size_t countId(const std::vector<FileEntry>& entries, std::int64_t id) {
    return static_cast<std::size_t>(std::ranges::count(entries, id, &FileEntry::id));
}

// Whether some folder of the tree for `codecId` lists layout `id`.
bool treeHasLayout(const Tree& tree, std::uint32_t codecId, std::int64_t id) {
    // A folder whose codecId is empty never matches, because an empty optional compares unequal to
    // any value.
    return std::ranges::any_of(tree.folders, [&](const CodecFolder& folder) {
        return folder.codecId == codecId && countId(folder.layouts, id) > 0;
    });
}

// A layout with no pin configuration of its own, where an entry for its id names another codec
// of the vendor that has no such layout: most likely the entry meant for it, with a wrong CodecID.
void findStrayPinConfig(const Tree& tree, std::uint32_t codecId, std::int64_t id,
                        std::vector<codec::Finding>& findings) {
    // An entry is the layout's own only when both its CodecID and its layout id match. If one
    // exists, nothing further is reported.
    const auto own = [&](const PinConfig& config) {
        return config.entry.codecId == codecId && config.entry.layoutId == id;
    };
    if (std::ranges::any_of(tree.pinConfigs, own)) {
        return;
    }
    for (const PinConfig& config : tree.pinConfigs) {
        const codec::ConfigDefaultEntry& entry = config.entry;
        // Entries for other layouts, entries without a CodecID, and CodecIDs outside the 32-bit
        // range are skipped. The range check comes before the cast below, so a value such as -1 is
        // never turned into 0xFFFFFFFF.
        if (entry.layoutId != id || !entry.codecId || *entry.codecId < 0 ||
            *entry.codecId > 0xFFFFFFFF) {
            continue;
        }
        const auto other = static_cast<std::uint32_t>(*entry.codecId);
        // The upper 16 bits hold the vendor part. For example, 0x10EC0892 and 0x10EC0888 share
        // 0x10EC and go on to the next test, while a CodecID from another vendor is skipped. An
        // entry is also skipped when its own codec has this layout, because then it is rightly
        // that codec's.
        if (other >> 16 != codecId >> 16 || treeHasLayout(tree, other, id)) {
            continue;
        }
        // One error is added for each matching stray entry, so several candidates each get their
        // own finding.
        findings.push_back(
            {Severity::Error,
             std::string(kPinConfigsInfo) + ": HDAConfigDefault[" + std::to_string(config.index) +
                 "]",
             "the entry for layout " + std::to_string(id) + " is for codec " + codec::hex32(other) +
                 ", which has no layout " + std::to_string(id) + " in this tree, and " +
                 codec::hex32(codecId) +
                 " has no entry of its own: if it is meant for this layout, its CodecID is wrong",
             {},
             {}});
    }
}

}  // namespace

Result<TreeLayout> treeLayout(const Tree& tree, const CodecFolder& folder, const FileEntry& entry,
                              LayoutFiles& files) {
    TreeLayout result;
    result.id = entry.id;
    // The Info.plist is named by its folder, for example "ALC892/Info.plist", to match how
    // problems are shown elsewhere.
    const std::string info = folder.name + "/Info.plist";
    const std::string id = std::to_string(entry.id);
    // A duplicate id is reported but does not stop the work. The entry passed in is still read as
    // the layout.
    if (countId(folder.layouts, entry.id) > 1) {
        result.disagreements.push_back({Severity::Error,
                                        info + ": Files → Layouts",
                                        "Id " + id + " is listed " +
                                            std::to_string(countId(folder.layouts, entry.id)) +
                                            " times: layout ids must be unique in a codec folder",
                                        {},
                                        {}});
    }
    Result<codec::LayoutResource> layout = files.layout(folder, entry);
    if (!layout) {
        // A layout file that cannot be read ends the call with its error. Any disagreements
        // already gathered are dropped with the result.
        return Error{layout.error()};
    }
    const std::string layoutFile = shownPath(tree, entryFile(folder, entry));
    // A layout file without a LayoutID raises no warning. Only a LayoutID that is present and
    // different does.
    if (layout->layoutId && *layout->layoutId != entry.id) {
        result.disagreements.push_back({Severity::Warning,
                                        layoutFile,
                                        "LayoutID " + std::to_string(*layout->layoutId) +
                                            " in the file, Id " + id + " in " + info +
                                            ": AppleALC goes by the Id",
                                        {},
                                        {}});
    }
    // The Id from Info.plist is written over the file's own LayoutID, so everything downstream
    // sees the id AppleALC uses.
    layout->layoutId = entry.id;
    result.resources.layouts.push_back({layoutFile, std::move(*layout)});

    const std::size_t platforms = countId(folder.platforms, entry.id);
    if (platforms == 0) {
        result.disagreements.push_back({Severity::Error,
                                        info + ": Files → Platforms",
                                        "no entry with Id " + id + ": the layout has no path maps",
                                        {},
                                        {}});
    } else if (platforms > 1) {
        result.disagreements.push_back({Severity::Error,
                                        info + ": Files → Platforms",
                                        "Id " + id + " is listed " + std::to_string(platforms) +
                                            " times: platform ids must be unique in a codec folder",
                                        {},
                                        {}});
    }
    // With duplicate platform entries, the first one listed is read; the count above has already
    // reported the duplicates. With no entry at all, the layout has no platform resource and only
    // the error above.
    const auto platformEntry = std::ranges::find(folder.platforms, entry.id, &FileEntry::id);
    if (platformEntry != folder.platforms.end()) {
        const Result<codec::PlatformResource>& platform = files.platform(folder, *platformEntry);
        if (!platform) {
            return Error{platform.error()};
        }
        result.resources.platforms.push_back(
            {shownPath(tree, entryFile(folder, *platformEntry)), *platform});
    }
    // A folder whose Vendor was not found in Vendors.plist has no codecId, so no stray PinConfigs
    // entry can be matched against it.
    if (folder.codecId) {
        findStrayPinConfig(tree, *folder.codecId, entry.id, result.disagreements);
    }
    return result;
}

codec::ResourceSet::Sourced<codec::HardwareConfigResource> pinConfigResource(const Tree& tree) {
    codec::HardwareConfigResource resource;
    // readPinConfigs adds entries with rising indices and skips those it cannot read. So resize
    // only grows the vector here: with indices 0 and 2, index 1 is filled with a default entry and
    // the second entry lands at 2.
    for (const PinConfig& config : tree.pinConfigs) {
        // An entry that could not be read keeps its place, for no codec.
        resource.entries.resize(config.index);
        resource.entries.push_back(config.entry);
    }
    return {kPinConfigsInfo, std::move(resource)};
}

}  // namespace qv::applealc
