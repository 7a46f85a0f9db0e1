#include "codec/ResourceFolder.h"

#include "codec/ResourcePlists.h"
#include "codec/ResourceReader.h"
#include "platform/Files.h"
#include "plist/Codec.h"

namespace qv::codec {

namespace {

namespace fs = std::filesystem;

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
        if (!value || !value->dict()) {
            return Error{(resources / name).string() + ": " +
                         (value ? "the property list is not a dictionary" : value.error())};
        }
        return std::move(*value->dict());
    }
    return Error{resources.string() + ": neither Platforms.xml nor Platforms.xml.zlib"};
}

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

}  // namespace

Result<std::vector<fs::path>> writeResourceFolder(const CodecResources& resources,
                                                  const fs::path& folder,
                                                  const std::optional<fs::path>& driverBundle) {
    const plist::Array hdaConfigDefault{configDefaultPlist(resources.configDefault)};
    plist::Dictionary platform;
    plist::Dictionary info = hardwareConfigInfoPlist(hdaConfigDefault);
    if (driverBundle) {
        Result<plist::Dictionary> base = bundlePlatform(*driverBundle);
        Result<plist::Dictionary> config = bundleHardwareConfig(*driverBundle, hdaConfigDefault);
        if (!base || !config) {
            return Error{!base ? base.error() : config.error()};
        }
        platform = std::move(*base);
        info = std::move(*config);
    }
    platform.set("PathMaps", pathMapsPlist(resources.platform));

    if (Status made = files::createFolder(folder, true); !made) {
        return Error{made.error()};
    }
    const std::string layout =
        "layout" + std::to_string(resources.layout.layoutId.value_or(0)) + ".xml";
    const std::vector<std::pair<fs::path, plist::Value>> outputs{
        {folder / "Platforms.xml", std::move(platform)},
        {folder / layout, layoutPlist(resources.layout)},
        {folder / "Info.plist", std::move(info)},
    };
    std::vector<fs::path> written;
    for (const auto& [path, value] : outputs) {
        if (Status status = plist::writeFile(path, value); !status) {
            return Error{status.error()};
        }
        written.push_back(path);
    }
    return written;
}

}  // namespace qv::codec
