#include "applealc/Overlay.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "applealc/BareDictionary.h"
#include "applealc/FolderMatch.h"
#include "applealc/OverlayReadme.h"
#include "applealc/TreeReader.h"
#include "codec/CodecName.h"
#include "codec/ResourceBuilder.h"
#include "codec/ResourcePlists.h"
#include "codec/ResourceReader.h"
#include "platform/Files.h"
#include "plist/Codec.h"

namespace qv::applealc {

namespace {

namespace fs = std::filesystem;

// The name of a new folder: the codec's model without its vendor ("ALC892"), in the letters a
// folder name of the tree uses; with the codec ID (and revision) where the tree has that name.
std::string newFolderName(const Tree& tree, const codec::Codec& board) {
    const std::string display = codec::codecDisplayName(board);
    const std::size_t space = display.find(' ');
    std::string name;
    for (char c : space == std::string::npos ? display : display.substr(space + 1)) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') {
            name += c;
        }
    }
    if (name.empty()) {
        name = "Codec_" + codec::hex32(board.vendorId).substr(2);
    }
    if (files::exists(tree.resources / name)) {
        name += "_" + codec::hex32(board.vendorId).substr(2) + "_" +
                codec::hex32(board.revisionId).substr(2);
    }
    return name;
}

plist::Dictionary fileEntry(const std::string& comment, std::int64_t id, const std::string& path) {
    return {{"Comment", comment}, {"Id", id}, {"Path", path}};
}

// The folder's Info.plist with the new layout's entries added.
Result<plist::Dictionary> folderInfo(const Tree& tree, const codec::Codec& board,
                                     const OverlayFolder& folder, std::int64_t layout) {
    const std::string id = std::to_string(layout);
    const std::string comment = "This board's own layout, made by Quorvane";
    plist::Dictionary info;
    if (folder.existing) {
        Result<plist::Dictionary> read = readTreeFile(folder.existing->path / "Info.plist");
        if (!read) {
            return Error{folder.existing->name + "/Info.plist: " + read.error()};
        }
        info = std::move(*read);
    } else {
        const std::optional<std::string> vendor = vendorName(tree, board.vendorId);
        if (!vendor) {
            return Error{std::string(kVendorsFile) + " has no vendor with ID 0x" +
                         codec::hex32(board.vendorId).substr(2, 4) +
                         ": add the codec's vendor there, by the name AppleALC uses for it"};
        }
        info.set("CodecID", static_cast<std::int64_t>(board.vendorId & 0xFFFF));
        info.set("CodecName", codec::codecDisplayName(board));
        info.set("Files", plist::Dictionary{});
        // Beside the tree's folder for other revisions of the codec, this one is for the board's.
        if (std::ranges::any_of(tree.folders, [&](const CodecFolder& other) {
                return other.codecId == board.vendorId;
            })) {
            info.set("Revisions", plist::Array{static_cast<std::int64_t>(board.revisionId)});
        }
        info.set("Vendor", *vendor);
    }
    plist::Dictionary* files = info.dict("Files");
    if (!files) {
        info.set("Files", plist::Dictionary{});
        files = info.dict("Files");
    }
    for (const auto& [key, path] : {std::pair{"Layouts", "layout" + id + ".xml.zlib"},
                                    std::pair{"Platforms", "Platforms" + id + ".xml.zlib"}}) {
        if (!files->array(key)) {
            files->set(key, plist::Array{});
        }
        files->array(key)->push_back(fileEntry(comment, layout, path));
    }
    return info;
}

// PinConfigs with the new entry, after the last entry of its codec (at the end when there is
// none).
Result<plist::Dictionary> pinConfigs(const Tree& tree, const plist::Dictionary& entry,
                                     std::uint32_t codecId) {
    Result<plist::Dictionary> info = readTreeFile(tree.resources / kPinConfigsInfo);
    if (!info) {
        return Error{std::string(kPinConfigsInfo) + ": " + info.error()};
    }
    // The array lies inside `info`, which is ours to change.
    auto* array = const_cast<plist::Value*>(codec::hdaConfigDefaultOf(*info));
    if (!array || !array->array()) {
        return Error{std::string(kPinConfigsInfo) +
                     ": no personality with an HDAConfigDefault "
                     "array"};
    }
    plist::Array& entries = *array->array();
    auto place = entries.end();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const plist::Dictionary* existing = it->dict();
        const plist::Value* id = existing ? existing->find("CodecID") : nullptr;
        if (id && id->integer() && id->integer()->asSigned() == codecId) {
            place = it + 1;
        }
    }
    entries.insert(place, entry);
    return info;
}

// A new folder beside `out` for the files, made so that no one else has it.
Result<fs::path> stagingFolder(const fs::path& out) {
    std::string pattern =
        (out.parent_path() / ("." + out.filename().string() + ".XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        return Error{"cannot make a folder beside " + out.string()};
    }
    // mkdtemp makes it for its owner alone; the overlay is an ordinary folder of the user's.
    std::error_code error;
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
        return {folders.front()->name, folders.front()};
    }
    return {newFolderName(tree, board), nullptr};
}

std::optional<std::string> overlayPlaceRefusal(const Tree& tree, const fs::path& out) {
    std::error_code error;
    const fs::path place = fs::weakly_canonical(fs::absolute(out, error), error);
    const fs::path inside = place.lexically_relative(fs::weakly_canonical(tree.resources, error));
    if (!inside.empty() && *inside.begin() != "..") {
        return out.string() +
               " is inside AppleALC's tree, which is never written: choose a folder outside it";
    }
    if (files::exists(out) && (!files::isDirectory(out) || !fs::is_empty(out, error))) {
        return out.string() + " is there already: choose a new or empty folder";
    }
    return std::nullopt;
}

Result<std::vector<fs::path>> writeOverlay(const Tree& tree, const codec::Codec& board,
                                           std::int64_t layout, const fs::path& out) {
    const OverlayFolder folder = overlayFolder(tree, board);
    const codec::CodecResources resources = codec::buildResources(board, layout);
    const std::string id = std::to_string(layout);
    Result<plist::Dictionary> info = folderInfo(tree, board, folder, layout);
    if (!info) {
        return Error{info.error()};
    }
    Result<plist::Dictionary> configs =
        pinConfigs(tree, codec::configDefaultPlist(resources.configDefault), board.vendorId);
    if (!configs) {
        return Error{configs.error()};
    }
    Result<plist::Data> layoutText = bareDictionary(codec::layoutPlist(resources.layout));
    Result<plist::Data> platformText =
        bareDictionary({{"PathMaps", codec::pathMapsPlist(resources.platform)}});
    Result<plist::Data> infoText = plist::serialize(*info);
    Result<plist::Data> configsText = plist::serialize(*configs);
    for (const Result<plist::Data>* text : {&layoutText, &platformText, &infoText, &configsText}) {
        if (!*text) {
            return Error{text->error()};
        }
    }
    const std::string readme = overlayReadme(board, folder.name, layout);
    const std::vector<std::pair<fs::path, plist::Data>> outputs{
        {fs::path(folder.name) / ("layout" + id + ".xml"), *layoutText},
        {fs::path(folder.name) / ("Platforms" + id + ".xml"), *platformText},
        {fs::path(folder.name) / "Info.plist", *infoText},
        {fs::path(kPinConfigsInfo), *configsText},
        {fs::path("README.txt"), plist::Data(readme.begin(), readme.end())},
    };

    if (out.has_parent_path()) {
        if (Status made = files::createFolder(out.parent_path(), true); !made) {
            return Error{made.error()};
        }
    }
    Result<fs::path> staging = stagingFolder(out.has_parent_path() ? out : fs::path(".") / out);
    if (!staging) {
        return Error{staging.error()};
    }
    auto fail = [&](const std::string& reason) -> Result<std::vector<fs::path>> {
        files::discard(*staging);
        return Error{reason};
    };
    for (const auto& [relative, bytes] : outputs) {
        if (relative.has_parent_path()) {
            if (Status made =
                    files::createFolderWithin(*staging, *staging / relative.parent_path());
                !made) {
                return fail(made.error());
            }
        }
        if (Status written = files::writeBytesAtomically(*staging / relative, bytes); !written) {
            return fail(written.error());
        }
    }
    std::error_code error;
    fs::rename(*staging, out, error);
    if (error) {
        return fail("cannot put the overlay at " + out.string() + ": " + error.message());
    }
    std::vector<fs::path> written;
    for (const auto& [relative, bytes] : outputs) {
        written.push_back(out / relative);
    }
    return written;
}

}  // namespace qv::applealc
