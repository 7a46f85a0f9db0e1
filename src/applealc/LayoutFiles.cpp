/*
 * Reads the layout and platform files a codec folder's Files entries name, prefixing each error
 * with the file's path as shownPath shows it. entryFile resolves an entry to a file that exists.
 * platform() keeps each result, error or not, in platforms_ keyed by that resolved path, so a file
 * several layouts share is read and parsed once and a failing one is not retried.
 */
#include "applealc/LayoutFiles.h"

#include "applealc/TreeReader.h"
#include "codec/ResourceReader.h"
#include "platform/Files.h"

namespace qv::applealc {

namespace fs = std::filesystem;

fs::path entryFile(const CodecFolder& folder, const FileEntry& entry) {
    const fs::path given = folder.path / entry.path;
    const std::string text = given.string();
    const bool packed = text.ends_with(".zlib");
    // Five characters is the length of ".zlib": "layout11.xml.zlib" gives "layout11.xml".
    const fs::path other =
        packed ? fs::path(text.substr(0, text.size() - 5)) : fs::path(text + ".zlib");
    // The given path wins whenever it exists, and it is also the answer when neither exists, so
    // the read that follows fails naming it.
    return !files::exists(given) && files::exists(other) ? other : given;
}

Result<codec::LayoutResource> LayoutFiles::layout(const CodecFolder& folder,
                                                  const FileEntry& entry) const {
    const fs::path path = entryFile(folder, entry);
    Result<plist::Dictionary> dictionary = codec::readResourceDictionary(path);
    if (!dictionary) {
        return Error{shownPath(tree_, path) + ": " + dictionary.error()};
    }
    Result<codec::LayoutResource> layout = codec::layoutFrom(*dictionary);
    if (!layout) {
        return Error{shownPath(tree_, path) + ": " + layout.error()};
    }
    return layout;
}

const Result<codec::PlatformResource>& LayoutFiles::platform(const CodecFolder& folder,
                                                             const FileEntry& entry) {
    const fs::path path = entryFile(folder, entry);
    if (auto known = platforms_.find(path); known != platforms_.end()) {
        return known->second;
    }
    Result<plist::Dictionary> dictionary = codec::readResourceDictionary(path);
    Result<codec::PlatformResource> platform =
        dictionary ? codec::platformFrom(*dictionary)
                   : Result<codec::PlatformResource>(Error{dictionary.error()});
    if (!platform) {
        // Covers both a failed read and a failed parse, so every cached error carries the path.
        platform = Error{shownPath(tree_, path) + ": " + platform.error()};
    }
    // std::map keeps references valid across later insertions, so the reference returned stays
    // usable while this LayoutFiles lives.
    return platforms_.emplace(path, std::move(platform)).first->second;
}

}  // namespace qv::applealc
