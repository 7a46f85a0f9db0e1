/*
 * Converts between the patch catalogue file and the catalogue dictionary it carries. Unpacking
 * goes from "Support" data, through zlib inflation capped at kMaxUnpackedCatalogueBytes, to a
 * keyed archive whose root must be a dictionary. packCatalogue runs the same steps in reverse,
 * archiving then deflating, and writes a root holding only "version" and "Support".
 * checkCatalogueEntries is a separate step that decides whether an unpacked catalogue can fill the
 * menus.
 */
#include "catalogue/CatalogueFile.h"

#include "patch/Compression.h"
#include "plist/Codec.h"
#include "plist/KeyedArchive.h"

namespace qv::catalogue {

std::int64_t versionOfCatalogueFile(const plist::Dictionary& file) {
    const plist::Value* version = file.find(kVersionKey);
    return version ? version->integerValue() : 0;
}

Result<plist::Dictionary> unpackCatalogue(const plist::Dictionary& file) {
    const plist::Data* support = file.data(kSupportKey);
    // The two messages separate a missing key from a key that holds some other type.
    if (!support) {
        return Error{file.contains(kSupportKey) ? "its \"Support\" value is not data"
                                                : "it has no \"Support\" value"};
    }
    std::optional<plist::Data> archive =
        compression::zlibInflateAtMost(*support, kMaxUnpackedCatalogueBytes);
    if (!archive) {
        return Error{"its \"Support\" value is not a zlib stream"};
    }
    Result<plist::Value> root = plist::unarchive(*archive);
    if (!root) {
        return Error{"its \"Support\" value is not a keyed archive (" + root.error() + ")"};
    }
    // The root dictionary is moved out of the unarchived value, which is not used again.
    if (plist::Dictionary* catalogue = root->dict()) {
        return std::move(*catalogue);
    }
    return Error{"its \"Support\" archive does not hold a dictionary"};
}

Status checkCatalogueEntries(const plist::Dictionary& catalogue) {
    // Desktops is checked before Laptops, and the first fault found ends the check, so only one
    // problem is ever named.
    for (const char* key : {kDesktopsKey, kLaptopsKey}) {
        const plist::Dictionary* section = catalogue.dict(key);
        if (!section) {
            return Error{"its catalogue has no \"" + std::string(key) + "\" dictionary"};
        }
        for (const auto& entry : *section) {
            const plist::Dictionary* fields = entry.value.dict();
            if (!fields || !fields->string(kCodecsMapKey)) {
                return Error{"its catalogue entry \"" + entry.key + "\" of \"" + key +
                             "\" is not a dictionary with a string \"" + kCodecsMapKey + "\""};
            }
        }
    }
    return success();
}

Result<plist::Dictionary> packCatalogue(const plist::Dictionary& catalogue, std::int64_t version) {
    Result<plist::Data> archive = plist::archive(catalogue);
    if (!archive) {
        return Error{"the catalogue cannot be archived: " + archive.error()};
    }
    std::optional<plist::Data> support = compression::zlibDeflate(*archive);
    if (!support) {
        return Error{"the catalogue archive cannot be compressed"};
    }
    // The file holds just these two keys. Other root keys of an earlier file are not carried over
    // here.
    return plist::Dictionary{{kVersionKey, version}, {kSupportKey, std::move(*support)}};
}

Result<plist::Dictionary> loadCatalogue(const std::filesystem::path& file) {
    Result<plist::Dictionary> read = plist::readDictionary(file);
    if (!read) {
        return Error{read.error()};
    }
    // A read failure passes through unchanged; other failures come from unpacking.
    return unpackCatalogue(*read);
}

}  // namespace qv::catalogue
