/*
 * Turns a codec's resources into three property-list files in one folder, optionally starting from
 * a driver bundle's own platform file and hardware-config Info.plist. writeResourceFolder builds
 * the three values, serializes all of them in memory, then hands the bytes to writeAllOrNothing,
 * which stages each under a hidden temporary name and renames them into place, undoing what it
 * wrote on the first failure. bundlePlatform and bundleHardwareConfig only read the bundle; disk
 * writes happen only in writeAllOrNothing.
 */
#include "codec/ResourceFolder.h"

#include "codec/ResourcePlists.h"
#include "codec/ResourceReader.h"
#include "platform/Files.h"
#include "plist/Codec.h"

namespace qv::codec {

namespace {

namespace fs = std::filesystem;

// The plain name is tried before the ".zlib" one, so when both exist the plain file wins, and a
// file that exists but fails to read or parse is reported without falling back to the other.
Result<plist::Dictionary> bundlePlatform(const fs::path& bundle) {
    const fs::path resources = bundle / "Contents" / "Resources";
    for (const char* name : {"Platforms.xml", "Platforms.xml.zlib"}) {
        if (!files::exists(resources / name)) {
            continue;
        }
        Result<plist::Data> bytes = files::readBytes(resources / name);
        if (!bytes) {
            return Error{bytes.error()};
        }
        Result<plist::Value> value = parseResourceBytes(*bytes);
        // A value that parses but is not a dictionary gets its own message; otherwise the parse
        // error is passed on, prefixed with the file's path.
        if (!value || !value->dict()) {
            return Error{(resources / name).string() + ": " +
                         (value ? "the property list is not a dictionary" : value.error())};
        }
        return std::move(*value->dict());
    }
    return Error{resources.string() + ": neither Platforms.xml nor Platforms.xml.zlib"};
}

// Only HDAConfigDefault of the named personality changes; every other key of the Info.plist comes
// back as read.
Result<plist::Dictionary> bundleHardwareConfig(const fs::path& bundle,
                                               const plist::Array& hdaConfigDefault) {
    const fs::path info = bundle / "Contents" / "PlugIns" / "AppleHDAHardwareConfigDriver.kext" /
                          "Contents" / "Info.plist";
    Result<plist::Dictionary> dictionary = plist::readDictionary(info);
    if (!dictionary) {
        return Error{dictionary.error()};
    }
    plist::Dictionary* personalities = dictionary->dict("IOKitPersonalities");
    plist::Dictionary* personality =
        personalities ? personalities->dict("HDA Hardware Config Resource") : nullptr;
    if (!personality) {
        return Error{info.string() + ": no \"HDA Hardware Config Resource\" personality"};
    }
    personality->set("HDAConfigDefault", hdaConfigDefault);
    return dictionary;
}

// Writes each file beside its place under a temporary name, then puts them all in place; a
// failure removes what was written, and the folder too when this call made it.
Result<std::vector<fs::path>> writeAllOrNothing(
    const fs::path& folder, const std::vector<std::pair<fs::path, plist::Value>>& outputs,
    const std::vector<plist::Data>& contents) {
    // Recorded before the folder is made, so undo removes the folder only when this call created
    // it.
    const bool folderExisted = files::isDirectory(folder);
    // A bare name such as "out" has no parent path, so the current directory serves as the parent.
    const fs::path parent = folder.has_parent_path() ? folder.parent_path() : fs::path(".");
    if (Status made = files::createFolderWithin(parent, folder); !made) {
        return Error{made.error()};
    }
    std::vector<fs::path> staged;
    // Removal errors are ignored so cleanup goes on past any file that is already gone; fs::remove
    // deletes only an empty folder, so a folder still holding files stays.
    auto undo = [&](const std::string& reason) -> Error {
        std::error_code ignored;
        for (const fs::path& path : staged) {
            fs::remove(path, ignored);
        }
        if (!folderExisted) {
            fs::remove(folder, ignored);
        }
        return Error{reason};
    };
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        fs::path temporary = outputs[i].first;
        // For example folder/Platforms.xml is staged as folder/.Platforms.xml.partial, in the same
        // folder as its final place.
        temporary.replace_filename("." + temporary.filename().string() + ".partial");
        // Recorded before writing, so a partly written temporary is removed by undo too.
        staged.push_back(temporary);
        if (Status written = files::writeBytesAtomically(temporary, contents[i]); !written) {
            return undo(written.error());
        }
    }
    std::vector<fs::path> written;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        std::error_code error;
        fs::rename(staged[i], outputs[i].first, error);
        if (error) {
            // Files already renamed into place join the list so undo deletes them as well: if the
            // Info.plist rename fails, Platforms.xml and layoutN.xml are removed along with the
            // temporaries, whose removal for the moved ones simply fails quietly.
            staged.insert(staged.end(), written.begin(), written.end());
            return undo(outputs[i].first.string() + ": " + error.message());
        }
        written.push_back(outputs[i].first);
    }
    // The final paths, in the order of outputs.
    return written;
}

}  // namespace

Result<std::vector<fs::path>> writeResourceFolder(const CodecResources& resources,
                                                  const fs::path& folder,
                                                  const std::optional<fs::path>& driverBundle) {
    // One HDAConfigDefault entry, built once and used both in the default Info.plist and in the
    // bundle's.
    const plist::Array hdaConfigDefault{configDefaultPlist(resources.configDefault)};
    plist::Dictionary platform;
    plist::Dictionary info = hardwareConfigInfoPlist(hdaConfigDefault);
    if (driverBundle) {
        Result<plist::Dictionary> base = bundlePlatform(*driverBundle);
        Result<plist::Dictionary> config = bundleHardwareConfig(*driverBundle, hdaConfigDefault);
        // Both bundle files are read before either failure is reported; the platform file's error
        // comes first.
        if (!base || !config) {
            return Error{!base ? base.error() : config.error()};
        }
        platform = std::move(*base);
        info = std::move(*config);
    }
    // Set in both cases: without a bundle the platform dictionary starts empty and holds only
    // PathMaps.
    platform.set("PathMaps", pathMapsPlist(resources.platform));

    // Layout id 3 gives "layout3.xml"; a layout without an id is written as "layout0.xml".
    const std::string layout =
        "layout" + std::to_string(resources.layout.layoutId.value_or(0)) + ".xml";
    const std::vector<std::pair<fs::path, plist::Value>> outputs{
        {folder / "Platforms.xml", std::move(platform)},
        {folder / layout, layoutPlist(resources.layout)},
        {folder / "Info.plist", std::move(info)},
    };
    // Every file is made in memory first, so a value that cannot be written stops the whole
    // before anything is on disk.
    std::vector<plist::Data> contents;
    for (const auto& [path, value] : outputs) {
        Result<plist::Data> bytes = plist::serialize(value);
        if (!bytes) {
            return Error{path.filename().string() + ": " + bytes.error()};
        }
        contents.push_back(std::move(*bytes));
    }
    return writeAllOrNothing(folder, outputs, contents);
}

}  // namespace qv::codec
