/*
 * Writes a sample resource tree: a vendor list, one folder per codec with its layout files,
 * platform path maps and Info.plist, and a PinConfigs kext whose Info.plist gathers config-default
 * entries from every codec. writeCodec appends to the caller's pinConfigs array, so writeAlcTree
 * writes the kext's Info.plist only after all codecs are done. Files are written atomically but
 * unsynced. The first failure stops everything, leaving whatever was already written.
 */
#include "SampleAlcTree.h"

#include "applealc/BareDictionary.h"
#include "codec/ResourcePlists.h"
#include "patch/Compression.h"
#include "platform/Files.h"
#include "plist/Codec.h"

namespace qv::sample {

namespace {

namespace fs = std::filesystem;

// Serialises the dictionary with bareDictionary; when packed it is deflated and written under path
// plus ".zlib" instead of path itself.
Status writeBare(const fs::path& path, const plist::Dictionary& dictionary, bool packed) {
    Result<plist::Data> text = applealc::bareDictionary(dictionary);
    if (!text) {
        return Error{text.error()};
    }
    if (!packed) {
        return files::writeBytesAtomically(path, *text, files::Durability::Unsynced);
    }
    std::optional<plist::Data> deflated = compression::zlibDeflate(*text);
    if (!deflated) {
        return Error{"cannot compress " + path.string()};
    }
    return files::writeBytesAtomically(path.string() + ".zlib", *deflated,
                                       files::Durability::Unsynced);
}

// The Comment defaults to the given word and the id, such as "Layout 12"; Id is written as a
// string or an integer as the layout asks.
plist::Dictionary fileEntry(const std::string& comment, const AlcLayout& layout,
                            const std::string& path) {
    const std::string id = std::to_string(layout.id);
    return {{"Comment", layout.comment.empty() ? comment + " " + id : layout.comment},
            {"Id", layout.idAsText ? plist::Value(id) : plist::Value(layout.id)},
            {"Path", path}};
}

Status writeCodec(const fs::path& resources, const AlcCodec& codec, plist::Array& pinConfigs,
                  std::uint32_t vendorId) {
    const fs::path folder = resources / codec.folder;
    if (Status made = files::createFolder(folder, true); !made) {
        return made;
    }
    plist::Array layouts;
    plist::Array platforms;
    plist::Array sharedPathMaps;
    for (const AlcLayout& layout : codec.layouts) {
        const std::string id = std::to_string(layout.id);
        if (Status written = writeBare(folder / ("layout" + id + ".xml"),
                                       codec::layoutPlist(layout.resources.layout), layout.packed);
            !written) {
            return written;
        }
        layouts.push_back(fileEntry("Layout", layout, "layout" + id + ".xml.zlib"));
        const plist::Array pathMaps = codec::pathMapsPlist(layout.resources.platform);
        // With shared platforms the path maps pile up for one PlatformsT.xml written after the
        // loop, while every layout still gets its own Platforms entry naming that file.
        if (codec.sharedPlatforms) {
            sharedPathMaps.insert(sharedPathMaps.end(), pathMaps.begin(), pathMaps.end());
            platforms.push_back(fileEntry("Shared", layout, "PlatformsT.xml.zlib"));
        } else {
            if (Status written = writeBare(folder / ("Platforms" + id + ".xml"),
                                           {{"PathMaps", pathMaps}}, false);
                !written) {
                return written;
            }
            platforms.push_back(fileEntry("Layout", layout, "Platforms" + id + ".xml.zlib"));
        }
        if (layout.pinConfig) {
            codec::ConfigDefaultEntry entry = layout.resources.configDefault;
            // Without an override the codec ID puts the vendor ID in the high half and the device
            // ID in the low half: vendor 0x10EC and device 0x0892 give 0x10EC0892; an unlisted
            // vendor leaves just the device ID.
            entry.codecId = layout.pinConfigCodec.value_or(vendorId << 16 | codec.codecId);
            entry.layoutId = layout.id;
            pinConfigs.push_back(codec::configDefaultPlist(entry));
        }
    }
    // Written after the loop, since it needs every layout's path maps.
    if (codec.sharedPlatforms) {
        if (Status written =
                writeBare(folder / "PlatformsT.xml", {{"PathMaps", sharedPathMaps}}, false);
            !written) {
            return written;
        }
    }
    plist::Dictionary info{
        {"CodecID", static_cast<std::int64_t>(codec.codecId)},
        {"CodecName", codec.folder},
        {"Files", plist::Dictionary{{"Layouts", layouts}, {"Platforms", platforms}}},
        {"Vendor", codec.vendor}};
    // Revisions is left out of Info.plist entirely when there are none.
    if (!codec.revisions.empty()) {
        plist::Array revisions;
        for (std::uint32_t revision : codec.revisions) {
            revisions.push_back(static_cast<std::int64_t>(revision));
        }
        info.set("Revisions", revisions);
    }
    return plist::writeFile(folder / "Info.plist", info, plist::Format::Xml,
                            files::Durability::Unsynced);
}

}  // namespace

Status writeAlcTree(const fs::path& resources, const std::vector<AlcCodec>& codecs) {
    const std::vector<std::pair<std::string, std::int64_t>> vendors{
        {"AnalogDevices", 0x11D4}, {"Conexant", 0x14F1}, {"Creative", 0x1102},
        {"IDT", 0x111D},           {"Intel", 0x8086},    {"Realtek", 0x10EC}};
    plist::Dictionary vendorList;
    for (const auto& [name, id] : vendors) {
        vendorList.set(name, id);
    }
    // This is the only folder made before Vendors.plist is written into resources, so making it
    // must also create resources.
    if (Status made = files::createFolder(resources / "PinConfigs.kext" / "Contents", true);
        !made) {
        return made;
    }
    if (Status written = plist::writeFile(resources / "Vendors.plist", vendorList,
                                          plist::Format::Xml, files::Durability::Unsynced);
        !written) {
        return written;
    }
    plist::Array pinConfigs;
    for (const AlcCodec& codec : codecs) {
        // The vendor is looked up by name in the table above; a name not listed keeps 0.
        std::uint32_t vendorId = 0;
        for (const auto& [name, id] : vendors) {
            if (name == codec.vendor) {
                vendorId = static_cast<std::uint32_t>(id);
            }
        }
        if (Status written = writeCodec(resources, codec, pinConfigs, vendorId); !written) {
            return written;
        }
    }
    const plist::Dictionary info{
        {"CFBundleIdentifier", "org.example.PinConfigs"},
        {"IOKitPersonalities",
         plist::Dictionary{{"PinConfigs", plist::Dictionary{{"HDAConfigDefault", pinConfigs},
                                                            {"IOClass", "PinConfigs"}}}}}};
    return plist::writeFile(resources / "PinConfigs.kext" / "Contents" / "Info.plist", info,
                            plist::Format::Xml, files::Durability::Unsynced);
}

}  // namespace qv::sample
