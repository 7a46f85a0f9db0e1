/*
 * Writes the overlay of a board's new layout. writeOverlay first prepares every file in memory.
 * This covers the codec folder (the tree's own from foldersFor, or a new name) and its Info.plist:
 * either the tree's text with new Files entries inserted, or a fresh dictionary carrying borrowed
 * Patches. It also covers PinConfigs with the new entry inserted as text, and the layout and path
 * map as bare dictionaries. Only then does it touch the disk: the files go into a hidden staging
 * folder beside the target, and one rename puts that folder in place.
 */
#include "applealc/Overlay.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "applealc/BareDictionary.h"
#include "applealc/FolderMatch.h"
#include "applealc/FolderPatches.h"
#include "applealc/OverlayReadme.h"
#include "applealc/TreeReader.h"
#include "codec/CodecName.h"
#include "codec/ResourceBuilder.h"
#include "codec/ResourcePlists.h"
#include "codec/ResourceReader.h"
#include "platform/Files.h"
#include "plist/Codec.h"
#include "plist/XmlInsertion.h"

namespace qv::applealc {

namespace {

namespace fs = std::filesystem;

// The name of a new folder: the codec's model ("ALC892"); where the tree has a folder of that
// name (for other revisions of the codec), the model and the board's revision.
std::string newFolderName(const Tree& tree, const codec::Codec& board) {
    const std::string model = codec::codecModel(board);
    // The bare model name is used only when nothing of that name is in Resources, whatever codec
    // it is for.
    if (!files::exists(tree.resources / model)) {
        return model;
    }
    char revision[16];
    // The revision in uppercase hex without leading zeros: revisionId 0x100003 gives "_100003", so
    // "ALC892_100003".
    std::snprintf(revision, sizeof revision, "_%X", board.revisionId);
    const std::string withRevision = model + revision;
    // When that name is taken too, the hex32 text of the full codec ID without its first two
    // characters is appended; this third name is not checked.
    return files::exists(tree.resources / withRevision)
               ? withRevision + "_" + codec::hex32(board.vendorId).substr(2)
               : withRevision;
}

plist::Dictionary fileEntry(std::int64_t id, const std::string& path) {
    return {{"Comment", "This board's own layout, made by Quorvane"}, {"Id", id}, {"Path", path}};
}

// The Files entries of the new layout: its Layouts and its Platforms entry.
std::vector<std::pair<std::string, plist::Dictionary>> newFileEntries(std::int64_t layout) {
    const std::string id = std::to_string(layout);
    // The entries name .zlib files while the overlay writes plain .xml ones; entryFile resolves
    // such a path to the plain file when only that one is there.
    return {{"Layouts", fileEntry(layout, "layout" + id + ".xml.zlib")},
            {"Platforms", fileEntry(layout, "Platforms" + id + ".xml.zlib")}};
}

// A file of the tree as text, with the dictionary it holds.
struct TreeText {
    // The bytes exactly as read, so text insertion leaves the rest of the file unchanged.
    std::string text;
    // The parsed form, used to see which keys exist; the addresses of its values let keyPathTo
    // locate them.
    plist::Dictionary root;
};

Result<TreeText> treeText(const Tree& tree, const fs::path& path) {
    const std::string shown = shownPath(tree, path);
    Result<plist::Data> bytes = files::readBytes(path, files::kMaxResourceBytes);
    if (!bytes) {
        return Error{shown + ": " + bytes.error()};
    }
    Result<plist::Dictionary> root = codec::readResourceDictionary(path);
    if (!root) {
        return Error{shown + ": " + root.error()};
    }
    return TreeText{std::string(bytes->begin(), bytes->end()), std::move(*root)};
}

// The tree folder's Info.plist with the new layout's entries added as text.
Result<std::string> extendedFolderInfo(const Tree& tree, const CodecFolder& folder,
                                       std::int64_t layout) {
    Result<TreeText> info = treeText(tree, folder.path / "Info.plist");
    if (!info) {
        return Error{info.error()};
    }
    const plist::Value* files = info->root.find("Files");
    // The text moves into the result, while info->root stays for the lookups below.
    Result<std::string> added = std::move(info->text);
    // Without a Files key, the whole Files dictionary with both one-entry arrays goes in at the
    // top level, and the loop below stops at once because files is null.
    if (!files) {
        plist::Dictionary entries;
        for (const auto& [key, entry] : newFileEntries(layout)) {
            entries.set(key, plist::Array{entry});
        }
        added = plist::insertDictionaryEntry(*added, {}, "Files", entries);
    } else if (!files->dict()) {
        // The loop below then stops on !added.
        added = Error{std::string("Files is not a dictionary")};
    }
    for (const auto& [key, entry] : newFileEntries(layout)) {
        if (!files || !added) {
            break;
        }
        const plist::Value* array = files->dict()->find(key);
        // An existing array gets the entry after its last item; a missing key gets a new one-item
        // array inside Files.
        added = array ? plist::insertArrayItem(*added, {"Files", key},
                                               array->array() ? array->array()->size() : 0, entry)
                      : plist::insertDictionaryEntry(*added, {"Files"}, key, plist::Array{entry});
    }
    if (!added) {
        // treeText errors already carry the path and are returned unchanged above; only insertion
        // errors are prefixed here.
        return Error{shownPath(tree, folder.path / "Info.plist") + ": " + added.error()};
    }
    return added;
}

// A new folder's Info.plist.
Result<std::string> newFolderInfo(const Tree& tree, const codec::Codec& board, std::int64_t layout,
                                  const std::optional<BorrowedPatches>& patches) {
    const std::optional<std::string> vendor = vendorName(tree, board.vendorId);
    // A new folder must name its vendor as the tree's vendor file does, so a missing vendor stops
    // the overlay before anything is written.
    if (!vendor) {
        return Error{std::string(kVendorsFile) + " has no vendor with ID 0x" +
                     codec::hex32(board.vendorId).substr(2, 4) +
                     ": add the codec's vendor there, by the name AppleALC uses for it"};
    }
    plist::Dictionary info;
    // CodecID holds the low 16 bits of the codec ID: 0x10EC0892 gives 0x0892, which is 2194.
    info.set("CodecID", static_cast<std::int64_t>(board.vendorId & 0xFFFF));
    info.set("CodecName", codec::codecRealName(board));
    plist::Dictionary files;
    for (const auto& [key, entry] : newFileEntries(layout)) {
        files.set(key, plist::Array{entry});
    }
    info.set("Files", files);
    if (patches) {
        info.set("Patches", patches->patches);
    }
    // Beside the tree's folder for other revisions of the codec, this one is for the board's.
    if (std::ranges::any_of(tree.folders, [&](const CodecFolder& other) {
            return other.codecId == board.vendorId;
        })) {
        info.set("Revisions", plist::Array{static_cast<std::int64_t>(board.revisionId)});
    }
    info.set("Vendor", *vendor);
    // A new folder has no text of its own to keep, so the dictionary is serialized whole.
    Result<plist::Data> text = plist::serialize(info);
    if (!text) {
        return Error{text.error()};
    }
    return std::string(text->begin(), text->end());
}

// The keys from `root` to the value `target` inside it; empty when it is not there.
std::vector<std::string> keyPathTo(const plist::Dictionary& root, const plist::Value* target) {
    // Matches by address, not by value, so target must point into root itself. The search is depth
    // first and goes through dictionaries only, never into arrays.
    for (const auto& [key, value] : root) {
        if (&value == target) {
            return {key};
        }
        if (const plist::Dictionary* inner = value.dict()) {
            if (std::vector<std::string> path = keyPathTo(*inner, target); !path.empty()) {
                path.insert(path.begin(), key);
                return path;
            }
        }
    }
    return {};
}

// PinConfigs with the new entry added as text, after the last entry of its codec (at the end
// when there is none).
Result<std::string> pinConfigs(const Tree& tree, const plist::Dictionary& entry,
                               std::uint32_t codecId) {
    Result<TreeText> info = treeText(tree, tree.resources / kPinConfigsInfo);
    if (!info) {
        return Error{info.error()};
    }
    // The answer points into info->root, which is what lets keyPathTo find its keys.
    const plist::Value* array = codec::hdaConfigDefaultOf(info->root);
    if (!array || !array->array()) {
        return Error{std::string(kPinConfigsInfo) +
                     ": no personality with an HDAConfigDefault "
                     "array"};
    }
    const plist::Array& entries = *array->array();
    std::size_t place = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const plist::Dictionary* existing = entries[i].dict();
        const plist::Value* id = existing ? existing->find("CodecID") : nullptr;
        // place ends one past the last entry with this CodecID: matches at 3 and 7 give 8. Without
        // a match it stays at the array's size, the end.
        if (id && id->integer() && id->integer()->asSigned() == codecId) {
            place = i + 1;
        }
    }
    Result<std::string> added =
        plist::insertArrayItem(info->text, keyPathTo(info->root, array), place, entry);
    if (!added) {
        return Error{std::string(kPinConfigsInfo) + ": " + added.error()};
    }
    return added;
}

fs::path withoutTrailingSeparator(const fs::path& path) {
    // "out/" normalizes to a path with an empty filename, so its parent "out" is taken; the
    // staging name and the rename both need that last component.
    const fs::path normal = path.lexically_normal();
    return normal.has_filename() ? normal : normal.parent_path();
}

// A new folder beside `out` for the files, made so that no one else has it.
Result<fs::path> stagingFolder(const fs::path& out) {
    // A hidden ".NAME.XXXXXX" in the target's own parent, so the final rename stays within one
    // file system. mkdtemp fills in the Xs in the buffer itself, which is why pattern is returned.
    std::string pattern =
        (out.parent_path() / ("." + out.filename().string() + ".XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        return Error{"cannot make a folder beside " + out.string()};
    }
    // mkdtemp makes it for its owner alone; the overlay is an ordinary folder of the user's.
    std::error_code error;
    // Sets mode 0755; a failure here is ignored and leaves the folder as mkdtemp made it.
    fs::permissions(pattern,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    error);
    return fs::path(pattern);
}

}  // namespace

OverlayFolder overlayFolder(const Tree& tree, const codec::Codec& board) {
    const std::vector<const CodecFolder*> folders =
        foldersFor(tree, board.vendorId, board.revisionId);
    if (!folders.empty()) {
        // When several folders match, the first one foldersFor answers is used.
        return {folders.front()->name, folders.front()};
    }
    return {newFolderName(tree, board), nullptr};
}

std::optional<std::string> overlayPlaceRefusal(const Tree& tree, const fs::path& given) {
    std::error_code error;
    const fs::path folder = withoutTrailingSeparator(given);
    // Both sides pass through weakly_canonical, so links and not-yet-existing tails compare alike;
    // the shared error_code is never checked.
    const fs::path place = fs::weakly_canonical(fs::absolute(folder, error), error);
    const fs::path inside = place.lexically_relative(fs::weakly_canonical(tree.resources, error));
    // An empty relative path means the two cannot be related, and ".." first means outside. The
    // tree folder itself gives ".", so it is refused too.
    if (!inside.empty() && *inside.begin() != "..") {
        return given.string() +
               " is inside AppleALC's tree, which is never written: choose a folder outside it";
    }
    // An empty existing folder is accepted, because rename can replace an empty directory but not
    // a full one or a file.
    if (files::exists(folder) && (!files::isDirectory(folder) || !fs::is_empty(folder, error))) {
        return given.string() + " is there already: choose a new or empty folder";
    }
    return std::nullopt;
}

Result<std::vector<fs::path>> writeOverlay(const Tree& tree, const codec::Codec& board,
                                           std::int64_t layout, const fs::path& given) {
    const fs::path out = withoutTrailingSeparator(given);
    if (out.empty()) {
        return Error{"no folder to write the overlay into"};
    }
    const OverlayFolder folder = overlayFolder(tree, board);
    codec::CodecResources resources = codec::buildResources(board, layout);
    resources.configDefault.codec = codec::codecRealName(board);
    const std::string id = std::to_string(layout);
    const std::optional<BorrowedPatches> patches =
        folder.existing ? std::nullopt : borrowedPatches(tree, board.vendorId);
    Result<std::string> info = folder.existing ? extendedFolderInfo(tree, *folder.existing, layout)
                                               : newFolderInfo(tree, board, layout, patches);
    if (!info) {
        return Error{info.error()};
    }
    Result<std::string> configs =
        pinConfigs(tree, codec::configDefaultPlist(resources.configDefault), board.vendorId);
    if (!configs) {
        return Error{configs.error()};
    }
    Result<plist::Data> layoutText = bareDictionary(codec::layoutPlist(resources.layout));
    Result<plist::Data> platformText =
        bareDictionary({{"PathMaps", codec::pathMapsPlist(resources.platform)}});
    // Every file is built and checked before the disk is touched, so a failure up to here writes
    // nothing.
    for (const Result<plist::Data>* text : {&layoutText, &platformText}) {
        if (!*text) {
            return Error{text->error()};
        }
    }
    const std::string readme = overlayReadme(board, folder, layout, patches);
    const auto bytes = [](const std::string& text) {
        return plist::Data(text.begin(), text.end());
    };
    // Paths relative to out, mirroring Resources, with PinConfigs and README.txt at the top.
    const std::vector<std::pair<fs::path, plist::Data>> outputs{
        {fs::path(folder.name) / ("layout" + id + ".xml"), *layoutText},
        {fs::path(folder.name) / ("Platforms" + id + ".xml"), *platformText},
        {fs::path(folder.name) / "Info.plist", bytes(*info)},
        {fs::path(kPinConfigsInfo), bytes(*configs)},
        {fs::path("README.txt"), bytes(readme)},
    };

    // Folders above `out` made for it go again when it cannot be made.
    const fs::path parent = out.has_parent_path() ? out.parent_path() : fs::path(".");
    fs::path made;
    for (fs::path at = parent; !at.empty() && !files::exists(at); at = at.parent_path()) {
        // made ends as the topmost missing ancestor. With /a existing and out /a/b/c/ov, made is
        // /a/b, and discarding it removes every folder createFolder makes.
        made = at;
    }
    // Removes only those parents; discardAndFail removes the staging folder first.
    auto fail = [&](const std::string& reason) -> Result<std::vector<fs::path>> {
        if (!made.empty()) {
            files::discard(made);
        }
        return Error{reason};
    };
    if (Status parents = files::createFolder(parent, true); !parents) {
        return fail(parents.error());
    }
    Result<fs::path> staging = stagingFolder(parent / out.filename());
    if (!staging) {
        return fail(staging.error());
    }
    auto discardAndFail = [&](const std::string& reason) {
        files::discard(*staging);
        return fail(reason);
    };
    for (const auto& [relative, content] : outputs) {
        if (relative.has_parent_path()) {
            // Makes subfolders such as the codec folder and PinConfigs.kext/Contents inside the
            // staging folder.
            if (Status folderMade =
                    files::createFolderWithin(*staging, *staging / relative.parent_path());
                !folderMade) {
                return discardAndFail(folderMade.error());
            }
        }
        if (Status written = files::writeBytesAtomically(*staging / relative, content); !written) {
            return discardAndFail(written.error());
        }
    }
    std::error_code error;
    // One rename makes the whole overlay appear at once. It fails if something non-empty has taken
    // out's place since the refusal check.
    fs::rename(*staging, out, error);
    if (error) {
        return discardAndFail("cannot put the overlay at " + out.string() + ": " + error.message());
    }
    std::vector<fs::path> written;
    // The final paths under out, in the order the files were written.
    for (const auto& [relative, content] : outputs) {
        written.push_back(out / relative);
    }
    return written;
}

}  // namespace qv::applealc
