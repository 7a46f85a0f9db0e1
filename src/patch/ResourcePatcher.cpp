/*
 * Builds the resource steps from shared pieces: a codec entry's values are looked up by key and
 * written as XML property lists, and compressed resources go through a scratch file and zlib. The
 * layout and platform steps choose between plain and compressed files by the expected count. The
 * hardware-config step edits one nested dictionary of a plug-in's Info.plist and writes it back. A
 * missing entry value shows up as a failure, never as an empty file.
 */
#include "patch/ResourcePatcher.h"

#include "patch/Compression.h"
#include "platform/Files.h"
#include "plist/Codec.h"

namespace qv::patch {

namespace {

namespace fs = std::filesystem;

bool plainResources(std::int64_t expected) {
    // An expected count of 2 picks compressed .xml.zlib files and 4 picks plain .xml ones.
    return expected > 3;
}

fs::path resourcesFolder(const fs::path& workingCopy) {
    return workingCopy / "Contents" / "Resources";
}

// Logs "<name> patched!" or, in red, "failed to patch <name>..", and passes the outcome on.
bool report(bool patched, const std::string& name, Console& console) {
    if (patched) {
        console.appendText(name + " patched!");
    } else {
        console.appendText("failed to patch " + name + "..", Color::Red);
    }
    return patched;
}

// Reads source (a scratch file of this run) and writes it zlib-compressed to target.
bool deflateInto(const fs::path& source, const fs::path& target) {
    // No size limit is passed here, unlike the reads of driver files.
    Result<plist::Data> bytes = files::readBytes(source);
    if (!bytes) {
        return false;
    }
    std::optional<plist::Data> compressed = compression::zlibDeflate(*bytes);
    // A failed compression or write gives false with no message; report logs the failure line.
    return compressed &&
           files::writeBytesAtomically(target, *compressed, files::Durability::Unsynced).ok();
}

// The XML of a driver's compressed resource, read within the resource limit and inflated to
// at most the inflation limit; the error names the file.
Result<plist::Data> inflatedResource(const fs::path& file) {
    Result<plist::Data> bytes = files::readBytes(file, files::kMaxResourceBytes);
    if (!bytes) {
        return Error{bytes.error()};
    }
    // The inflated size is capped, so a small compressed file cannot expand without bound.
    std::optional<plist::Data> xml =
        compression::zlibInflateAtMost(*bytes, compression::kMaxInflatedBytes);
    if (!xml) {
        // Shifting by 20 names the cap in whole MiB, rounded down.
        return Error{file.string() + ": not a zlib stream that inflates to at most " +
                     std::to_string(compression::kMaxInflatedBytes >> 20) + " MiB"};
    }
    return std::move(*xml);
}

bool replacePathMaps(const fs::path& platforms, const plist::Value& pathMaps) {
    Result<plist::Dictionary> dictionary = plist::readDictionary(platforms);
    if (!dictionary) {
        return false;
    }
    // Only PathMaps is replaced; the other keys are read and written back, and the file is written
    // as XML.
    dictionary->set("PathMaps", pathMaps);
    return plist::writeFile(platforms, *dictionary, plist::Format::Xml, files::Durability::Unsynced)
        .ok();
}

// A lookup on a null entry gives nullptr, so a missing codec entry can be passed straight through.
const plist::Value* entryValue(const plist::Dictionary* entry, std::string_view key) {
    return entry ? entry->find(key) : nullptr;
}

}  // namespace

std::vector<int> sectionLayouts(CatalogueSection section) {
    return section == CatalogueSection::Laptops ? std::vector<int>{3} : std::vector<int>{5, 7, 9};
}

const plist::Value* entryLayout(const plist::Dictionary* entry, int layout) {
    return entryValue(entry, "Layout" + std::to_string(layout));
}

const plist::Value* entryPathMaps(const plist::Dictionary* entry) {
    return entryValue(entry, "PathMaps");
}

const plist::Value* entryHdaConfigDefault(const plist::Dictionary* entry) {
    return entryValue(entry, "HDAConfigDefault");
}

const char* sectionKey(CatalogueSection section) {
    return section == CatalogueSection::Desktops ? "Desktops" : "Laptops";
}

const plist::Dictionary* codecEntry(const plist::Dictionary& catalogue, CatalogueSection section,
                                    const std::optional<std::string>& codec) {
    const plist::Dictionary* codecs = catalogue.dict(sectionKey(section));
    // A missing section or codec gives nullptr without looking further.
    return codecs && codec ? codecs->dict(*codec) : nullptr;
}

bool writeLayoutFile(const ResourceLocations& where, int layout, const plist::Value* value,
                     std::int64_t expected, Console& console) {
    const std::string number = std::to_string(layout);
    const std::string name = "layout" + number + ".xml";
    const fs::path resources = resourcesFolder(where.workingCopy);
    if (plainResources(expected)) {
        // A missing value is reported as a failure instead of writing anything.
        return report(value && plist::writeFile(resources / name, *value, plist::Format::Xml,
                                                files::Durability::Unsynced)
                                   .ok(),
                      name, console);
    }
    // The value goes to layoutN.plist in the scratch folder first and is then deflated into
    // layoutN.xml.zlib.
    const fs::path scratch = where.scratchFolder / ("layout" + number + ".plist");
    if (!value ||
        !plist::writeFile(scratch, *value, plist::Format::Xml, files::Durability::Unsynced)) {
        return false;
    }
    return report(deflateInto(scratch, resources / (name + ".zlib")), name + ".zlib", console);
}

bool patchLayoutFiles(const ResourceLocations& where, const plist::Dictionary* entry,
                      CatalogueSection section, std::int64_t expected, Console& console) {
    bool all = true;
    for (int layout : sectionLayouts(section)) {
        // The write is evaluated before all, so one failure never skips the later layouts.
        all = writeLayoutFile(where, layout, entryLayout(entry, layout), expected, console) && all;
    }
    return all;
}

bool patchPlatformFile(const ResourceLocations& where, const plist::Dictionary* entry,
                       std::int64_t expected, Console& console) {
    const fs::path resources = resourcesFolder(where.workingCopy);
    const plist::Value* pathMaps = entryPathMaps(entry);
    if (plainResources(expected)) {
        return report(pathMaps && replacePathMaps(resources / "Platforms.xml", *pathMaps),
                      "Platforms.xml", console);
    }
    // A catalogue entry without path maps leaves nothing to write: say so rather than fail
    // without a word.
    if (!pathMaps) {
        return report(false, "Platforms.xml.zlib", console);
    }
    const fs::path compressed = resources / "Platforms.xml.zlib";
    const fs::path scratch = where.scratchFolder / "Platforms.plist";
    // The existing compressed file is inflated, edited as a scratch plist and compressed back over
    // itself, so only PathMaps changes.
    Result<plist::Data> xml = inflatedResource(compressed);
    if (!xml) {
        // A read or inflation error is logged as its own message and replaces the usual failure
        // line.
        console.appendText(xml.error(), Color::Red);
        return false;
    }
    // A failed scratch write or edit returns false with no line of its own.
    if (!files::writeBytesAtomically(scratch, *xml, files::Durability::Unsynced) ||
        !replacePathMaps(scratch, *pathMaps)) {
        return false;
    }
    return report(deflateInto(scratch, compressed), "Platforms.xml.zlib", console);
}

bool patchHardwareConfig(const fs::path& workingCopy, const plist::Dictionary* entry,
                         Console& console) {
    const fs::path info = workingCopy / "Contents" / "PlugIns" /
                          "AppleHDAHardwareConfigDriver.kext" / "Contents" / "Info.plist";
    Result<plist::DictionaryFile> file = plist::readDictionaryFile(info);
    // An unreadable file or a missing level leaves resource null, which leads to the same refusal
    // below.
    plist::Dictionary* personalities = file ? file->root.dict("IOKitPersonalities") : nullptr;
    plist::Dictionary* resource =
        personalities ? personalities->dict("HDA Hardware Config Resource") : nullptr;
    const plist::Value* configDefault = entryHdaConfigDefault(entry);
    if (!resource || !configDefault) {
        console.appendText(
            "Problem encountered patching AppleHDAHardwareConfigDriver.kext/Contents/Info.plist, "
            "aborting.",
            Color::Red);
        return false;
    }
    resource->set("HDAConfigDefault", *configDefault);
    // resource points into file->root, so writing the root carries the new value.
    return plist::writeFile(info, file->root, file->format, files::Durability::Unsynced).ok();
}

}  // namespace qv::patch
