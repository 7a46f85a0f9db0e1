#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Require.h"
#include "codec/CodecReader.h"
#include "codec/ResourceBuilder.h"
#include "codec/ResourceCheck.h"
#include "codec/ResourcePlists.h"
#include "codec/ResourceReader.h"
#include "plist/Codec.h"

// Codec dumps, Linux's (/proc/asound/cardN/codec#A, alsa-info reports) and the boot loader's:
// every codec read that can have resources gets them, they are written as the driver's files
// and read back unchanged, and they verify against the codec without an error, as
// `quorvane codec resources` and `quorvane codec verify` do with them.
namespace {

using namespace qv;

constexpr std::int64_t kLayout = 11;

// A resource written as its XML file and read back as the driver's files are read.
template <class Resource, class ReadFrom>
Resource readBack(const plist::Dictionary& file, ReadFrom readFrom) {
    const auto bytes = plist::serialize(plist::Value(file));
    fuzz::require(bytes.ok(), "a built resource is written");
    const auto value = codec::parseResourceBytes(*bytes);
    fuzz::require(value.ok() && value->dict(), "a written resource file reads");
    const Result<Resource> resource = readFrom(*value->dict());
    fuzz::require(resource.ok(), "a written resource file reads as its kind");
    return *resource;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto codecs = codec::readCodecs(text);
    if (!codecs) {
        fuzz::require(!codecs.error().empty(), "a refusal says why");
        return 0;
    }
    for (const codec::Codec& codec : *codecs) {
        if (codec::whyNoResources(codec)) {
            continue;
        }
        const codec::CodecResources built = codec::buildResources(codec, kLayout);
        codec::ResourceSet set;
        set.platforms.push_back(
            {"Platforms.xml",
             readBack<codec::PlatformResource>(
                 plist::Dictionary{{"PathMaps", codec::pathMapsPlist(built.platform)}},
                 codec::platformFrom)});
        set.layouts.push_back(
            {"layout11.xml",
             readBack<codec::LayoutResource>(codec::layoutPlist(built.layout), codec::layoutFrom)});
        set.hardwareConfigs.push_back(
            {"Info.plist", readBack<codec::HardwareConfigResource>(
                               codec::hardwareConfigInfoPlist(
                                   plist::Array{codec::configDefaultPlist(built.configDefault)}),
                               codec::hardwareConfigFrom)});
        fuzz::require(set.platforms[0].resource == built.platform &&
                          set.layouts[0].resource == built.layout &&
                          set.hardwareConfigs[0].resource.entries ==
                              std::vector<codec::ConfigDefaultEntry>{built.configDefault},
                      "built resources read back unchanged");
        fuzz::require(!codec::checkResources(codec, set).hasErrors(),
                      "a codec's own resources verify against it");
    }
    return 0;
}
