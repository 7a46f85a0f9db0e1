/*
 * Builds the catalogue dictionary from a source folder. For each section in kSections it lists the
 * .plist files of that section's subfolder, sorts them in menu order, reads each one, checks it
 * against the section's required keys and stores it under its file stem. The first unreadable or
 * failing file ends the whole read with an error that names the file, so a partial catalogue is
 * never returned. Both sections are always set, as an empty dictionary when the folder is missing.
 */
#include "catalogue/CatalogueSource.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "catalogue/CatalogueFile.h"
#include "catalogue/SupportedCodecTable.h"
#include "plist/Codec.h"

namespace qv::catalogue {

namespace {

namespace fs = std::filesystem;

struct Section {
    const char* name;
    std::vector<const char*> requiredKeys;
};

// The required keys are checked in the order listed here, so an entry that lacks several of them
// is reported by the first one.
const Section kSections[] = {
    {kDesktopsKey, {"Layout5", "Layout7", "Layout9", "PathMaps", "HDAConfigDefault"}},
    {kLaptopsKey, {"Layout3", "PathMaps", "HDAConfigDefault"}},
};

Status checkEntry(const plist::Dictionary& entry, const Section& section) {
    const plist::Value* map = entry.find(kCodecsMapKey);
    if (!map) {
        return Error{"it has no \"codecs_map\""};
    }
    if (!map->string() || !selection::codecNamed(*map->string())) {
        return Error{"its \"codecs_map\" is not a name of the supported codec table"};
    }
    for (const char* key : section.requiredKeys) {
        if (!entry.contains(key)) {
            return Error{std::string("it has no \"") + key + "\""};
        }
    }
    return success();
}

Result<plist::Dictionary> readSection(const fs::path& folder, const Section& section) {
    std::vector<fs::path> files;
    std::error_code ec;
    // The loop stops at the first listing or file-type error. That ec then fails the whole section
    // below, rather than letting it go on with a shortened list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".plist" && it->is_regular_file(ec)) {
            files.push_back(it->path());
        }
    }
    if (ec) {
        return Error{"cannot list " + folder.string() + ": " + ec.message()};
    }
    // Because the files are sorted before they are read, they are checked in menu order. With two
    // bad files, the error names the one that comes earlier in the menu.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return selection::menuOrderLess(a.stem().string(), b.stem().string());
    });
    plist::Dictionary entries;
    for (const fs::path& file : files) {
        Result<plist::Dictionary> entry = plist::readDictionary(file);
        Status checked = entry ? checkEntry(*entry, section) : Status(Error{entry.error()});
        if (!checked) {
            return Error{file.string() + ": " + checked.error()};
        }
        entries.set(file.stem().string(), std::move(*entry));
    }
    return entries;
}

}  // namespace

Result<plist::Dictionary> readCatalogueSource(const fs::path& folder) {
    plist::Dictionary catalogue;
    bool anySection = false;
    for (const Section& section : kSections) {
        fs::path sectionFolder = folder / section.name;
        std::error_code ec;
        // An error from is_directory leaves present false, so a section folder that cannot be
        // examined counts as missing.
        bool present = fs::is_directory(sectionFolder, ec);
        anySection = anySection || present;
        Result<plist::Dictionary> entries =
            present ? readSection(sectionFolder, section) : plist::Dictionary{};
        if (!entries) {
            return Error{entries.error()};
        }
        catalogue.set(section.name, std::move(*entries));
    }
    if (!anySection) {
        return Error{folder.string() + " has neither a Desktops nor a Laptops folder"};
    }
    return catalogue;
}

}  // namespace qv::catalogue
