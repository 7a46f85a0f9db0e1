/*
 * Reads AppleALC's Resources tree into a Tree, recording damaged or odd content as problems
 * instead of failing. The order of steps matters. resourcesFolder first finds the folder, and
 * readVendors fills the vendor map before any folder is read, because readFolder combines each
 * folder's 16-bit CodecID with its vendor's id. readPinConfigs runs last, so the damaged problems
 * without a folder seen during folder reading can only come from Vendors.plist. A problem flagged
 * as damaged means content a codec needs could not be read; the others are warnings.
 */
#include "applealc/TreeReader.h"

#include <algorithm>
#include <charconv>

#include "codec/ResourceReader.h"
#include "platform/Files.h"

namespace qv::applealc {

namespace {

namespace fs = std::filesystem;

std::optional<std::int64_t> integerOf(const plist::Value* value) {
    const plist::Integer* integer = value ? value->integer() : nullptr;
    return integer ? std::optional(integer->asSigned()) : std::nullopt;
}

// A Files entry's Id: an integer, or a string of decimal digits holding one.
std::optional<std::int64_t> fileIdOf(const plist::Value* value) {
    // A non-string value falls back to the integer reading, so both 11 and "11" give 11.
    const std::string* text = value ? value->string() : nullptr;
    if (!text) {
        return integerOf(value);
    }
    std::int64_t id = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, id);
    // from_chars accepts a leading '-' for signed types, so negatives are refused here by hand.
    // "11a" fails because parsing stops before the end, and a number too large for int64 fails
    // through the error code.
    if (text->empty() || (*text)[0] == '-' || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return id;
}

// Layout ids are unsigned 32-bit, from 0 to 4294967295.
constexpr std::int64_t kLargestLayoutId = 0xFFFFFFFF;

void addProblem(Tree& tree, std::string folder, std::string text, bool damaged = false) {
    // Problems added here never carry a codec id, so problemsFor treats them as concerning any
    // codec whose folder they belong to.
    tree.problems.push_back({std::move(folder), std::move(text), damaged, std::nullopt});
}

void readVendors(Tree& tree) {
    const fs::path path = tree.resources / kVendorsFile;
    Result<plist::Dictionary> vendors = codec::readResourceDictionary(path);
    if (!vendors) {
        // An unreadable Vendors.plist is damage to the tree's own files. No vendors are known
        // afterwards, so no folder gets a codecId.
        addProblem(tree, {}, shownPath(tree, path) + ": " + vendors.error(), true);
        return;
    }
    for (const auto& [name, value] : *vendors) {
        const std::optional<std::int64_t> id = integerOf(&value);
        // A vendor entry that is not an integer from 0 to 0xFFFF is a warning, and that vendor is
        // left out of the map.
        if (!id || *id < 0 || *id > 0xFFFF) {
            addProblem(tree, {}, shownPath(tree, path) + ": " + name + ": not a 16-bit vendor ID");
            continue;
        }
        tree.vendors.emplace_back(name, static_cast<std::uint16_t>(*id));
    }
}

// Whether Vendors.plist could not be read (said once, not again for every folder).
bool vendorsDamaged(const Tree& tree) {
    // Only readVendors adds damaged problems with an empty folder before the folders are read.
    // That is why this check, made during readFolder, cannot be set off by PinConfigs.
    return std::ranges::any_of(tree.problems, [](const TreeProblem& problem) {
        return problem.damaged && problem.folder.empty();
    });
}

// The entries of "Files" → key; an entry without an Id and a string Path is a problem.
std::vector<FileEntry> fileEntries(Tree& tree, const std::string& folder,
                                   const plist::Dictionary& files, const char* key,
                                   const std::string& where) {
    std::vector<FileEntry> entries;
    const plist::Array* array = files.array(key);
    // A missing key is simply an empty list. A key that is present but holds something other than
    // an array is reported.
    if (!array) {
        if (files.contains(key)) {
            addProblem(tree, folder, where + ": Files → " + key + ": not an array");
        }
        return entries;
    }
    for (std::size_t i = 0; i < array->size(); ++i) {
        const std::string place = where + ": Files → " + key + "[" + std::to_string(i) + "]";
        const plist::Dictionary* entry = (*array)[i].dict();
        const std::optional<std::int64_t> id = entry ? fileIdOf(entry->find("Id")) : std::nullopt;
        const std::string* path = entry ? entry->string("Path") : nullptr;
        if (!id || !path) {
            addProblem(tree, folder,
                       place + ": not a dictionary with an Id (a whole number) and a string Path");
            continue;
        }
        // An entry outside the layout-id range is reported and skipped. It does not appear among
        // the entries, so duplicate and platform checks never see it.
        if (*id < 0 || *id > kLargestLayoutId) {
            addProblem(tree, folder,
                       place + ": Id " + std::to_string(*id) +
                           " is not a layout id (0 to 4294967295): the entry is passed over");
            continue;
        }
        const std::string* comment = entry->string("Comment");
        entries.push_back({*id, *path, comment ? *comment : std::string()});
    }
    return entries;
}

std::optional<CodecFolder> readFolder(Tree& tree, const fs::path& folder) {
    const fs::path infoPath = folder / "Info.plist";
    const std::string where = shownPath(tree, infoPath);
    const std::string name = folder.filename().string();
    Result<plist::Dictionary> info = codec::readResourceDictionary(infoPath);
    if (!info) {
        addProblem(tree, name, where + ": " + info.error(), true);
        return std::nullopt;
    }
    // CodecID is the low 16 bits of the codec's id. The vendor's id supplies the high 16 bits
    // below: a vendor 0x10EC with CodecID 0x0892 gives 0x10EC0892.
    const std::optional<std::int64_t> codecId = integerOf(info->find("CodecID"));
    const std::string* vendor = info->string("Vendor");
    // Without these the folder cannot be tied to any codec, so it is damage and the folder is
    // dropped from the tree. It still counts toward problemsFor through its name.
    if (!codecId || !vendor || *codecId < 0 || *codecId > 0xFFFF) {
        addProblem(tree, name, where + ": no 16-bit integer CodecID and string Vendor", true);
        return std::nullopt;
    }
    CodecFolder codec;
    codec.name = name;
    codec.path = folder;
    codec.vendor = *vendor;
    if (const std::string* name = info->string("CodecName")) {
        codec.codecName = *name;
    }
    const auto known =
        std::ranges::find(tree.vendors, *vendor, &std::pair<std::string, std::uint16_t>::first);
    if (known != tree.vendors.end()) {
        codec.codecId =
            static_cast<std::uint32_t>(known->second) << 16 | static_cast<std::uint32_t>(*codecId);
    } else if (!vendorsDamaged(tree)) {
        addProblem(tree, name, where + ": Vendor \"" + *vendor + "\" is not in " + kVendorsFile);
    }
    if (const plist::Array* revisions = info->array("Revisions")) {
        for (const plist::Value& revision : *revisions) {
            // Revisions that are not integers are reported and skipped; the ones that are keep
            // their order.
            if (const std::optional<std::int64_t> value = integerOf(&revision)) {
                codec.revisions.push_back(static_cast<std::uint32_t>(*value));
            } else {
                addProblem(tree, name, where + ": Revisions: an entry that is not an integer");
            }
        }
    }
    // A missing or non-dictionary "Files" leaves the folder with no layouts and no platforms, and
    // that is not reported.
    if (const plist::Dictionary* files = info->dict("Files")) {
        codec.layouts = fileEntries(tree, name, *files, "Layouts", where);
        codec.platforms = fileEntries(tree, name, *files, "Platforms", where);
    }
    return codec;
}

void readPinConfigs(Tree& tree) {
    const fs::path path = tree.resources / kPinConfigsInfo;
    const std::string where = shownPath(tree, path);
    Result<plist::Dictionary> info = codec::readResourceDictionary(path);
    if (!info) {
        addProblem(tree, {}, where + ": " + info.error(), true);
        return;
    }
    const plist::Value* entries = codec::hdaConfigDefaultOf(*info);
    const plist::Array* array = entries ? entries->array() : nullptr;
    if (!array) {
        // Without the HDAConfigDefault array no codec's pin configuration can be read, so this is
        // damage to the tree's own files.
        addProblem(tree, {}, where + ": no personality with an HDAConfigDefault array", true);
        return;
    }
    for (std::size_t i = 0; i < array->size(); ++i) {
        Result<codec::ConfigDefaultEntry> entry =
            codec::configDefaultFrom((*array)[i], "HDAConfigDefault[" + std::to_string(i) + "]");
        if (!entry) {
            // An entry that cannot be read is damage to the codec it names, if it names one.
            const plist::Dictionary* raw = (*array)[i].dict();
            // The CodecID is read from the raw dictionary because the entry as a whole failed to
            // parse. Its value decides both whether the problem counts as damage and which codec
            // problemsFor assigns it to.
            const std::optional<std::int64_t> codecId =
                raw ? integerOf(raw->find("CodecID")) : std::nullopt;
            tree.problems.push_back(
                {{}, where + ": " + entry.error(), codecId.has_value(), codecId});
            continue;
        }
        // The array index i is kept with each entry, so pinConfigResource and findings can name
        // its position even though unreadable entries are skipped.
        tree.pinConfigs.push_back({i, std::move(*entry)});
    }
}

// The "Resources" folder of a tree given as itself or as the source folder above it.
Result<fs::path> resourcesFolder(const fs::path& given) {
    if (!files::isDirectory(given)) {
        return Error{given.string() + " is not a folder"};
    }
    // The given folder is tried first, then its Resources subfolder. The first one holding
    // Vendors.plist is taken, and it must also hold PinConfigs, or the result is an error rather
    // than a try of the next candidate.
    for (const fs::path& candidate : {given, given / "Resources"}) {
        if (files::exists(candidate / kVendorsFile)) {
            if (!files::exists(candidate / kPinConfigsInfo)) {
                return Error{candidate.string() + " is not AppleALC's Resources folder: it has " +
                             kVendorsFile + " but no " + kPinConfigsInfo};
            }
            return candidate;
        }
    }
    return Error{given.string() +
                 " is not AppleALC's Resources folder nor the source folder "
                 "above it: neither it nor its Resources folder has " +
                 kVendorsFile};
}

}  // namespace

std::string shownPath(const Tree& tree, const fs::path& path) {
    // A path outside the Resources folder comes out with leading "..", and generic_string gives
    // forward slashes on every platform.
    return path.lexically_relative(tree.resources).generic_string();
}

Result<Tree> readTree(const fs::path& folder) {
    Result<fs::path> resources = resourcesFolder(folder);
    if (!resources) {
        return Error{resources.error()};
    }
    Tree tree;
    tree.resources = *resources;
    readVendors(tree);
    std::vector<fs::path> folders;
    std::error_code error;
    // If the folder cannot be listed, the error code leaves the iterator at its end. No folders
    // are found, and the error below is returned.
    for (const fs::directory_entry& entry : fs::directory_iterator(tree.resources, error)) {
        // Subfolders ending in .kext are skipped even when they hold an Info.plist.
        if (!entry.is_directory(error) || entry.path().extension() == ".kext") {
            continue;
        }
        std::error_code infoError;
        // A subfolder with no Info.plist is silently left out. Only a failure to check for one is
        // reported.
        const bool hasInfo = fs::exists(entry.path() / "Info.plist", infoError);
        if (hasInfo) {
            folders.push_back(entry.path());
        } else if (infoError) {
            // A folder that cannot be looked into (no permission) may be a codec's.
            addProblem(
                tree, entry.path().filename().string(),
                entry.path().filename().string() + ": cannot be read (" + infoError.message() + ")",
                true);
        }
    }
    if (folders.empty()) {
        return Error{tree.resources.string() +
                     " is not AppleALC's Resources folder: it has no codec folder with an "
                     "Info.plist"};
    }
    // directory_iterator yields entries in no set order. Sorting makes the folder order, and with
    // it the order of problems and findings, the same from run to run.
    std::ranges::sort(folders);
    for (const fs::path& path : folders) {
        if (std::optional<CodecFolder> codec = readFolder(tree, path)) {
            tree.folders.push_back(std::move(*codec));
        }
    }
    // PinConfigs is read after the folders, so its damaged problems without a folder do not count
    // as Vendors.plist damage in vendorsDamaged.
    readPinConfigs(tree);
    return tree;
}

}  // namespace qv::applealc
