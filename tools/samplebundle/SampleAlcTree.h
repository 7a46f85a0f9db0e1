#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "codec/ResourceBuilder.h"
#include "platform/Result.h"

// A small tree shaped as AppleALC's Resources folder, made from resources the project builds
// for codecs: for tests and benchmarks of reading it.
namespace qv::sample {

struct AlcLayout {
    std::int64_t id = 0;
    // Resources built for a board with this id (codec::buildResources).
    codec::CodecResources resources;
    // The layout file as ".xml.zlib" rather than plain ".xml".
    bool packed = false;
    // A PinConfigs entry for it.
    bool pinConfig = true;
    // The entry's CodecID, where it is not the folder's codec.
    std::optional<std::uint32_t> pinConfigCodec;
    // The Files entries' Comment ("Layout N" when empty); the PinConfigs entry's is
    // resources.configDefault.comment.
    std::string comment;
    // The Files entries' Id written as a string ("12"), as a few of AppleALC's are.
    bool idAsText = false;
};

struct AlcCodec {
    std::string folder;
    std::string vendor = "Realtek";
    // The device half of the codec ID.
    std::uint16_t codecId = 0;
    std::vector<std::uint32_t> revisions;
    std::vector<AlcLayout> layouts;
    // One PlatformsT.xml with every layout's path map, listed under each id, rather than one
    // PlatformsN.xml per layout.
    bool sharedPlatforms = false;
};

// Writes Vendors.plist (the vendors of the tree's codecs and a few others), each codec's folder
// and PinConfigs.kext/Contents/Info.plist into `resources`, which is made.
Status writeAlcTree(const std::filesystem::path& resources, const std::vector<AlcCodec>& codecs);

}  // namespace qv::sample
