#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "codec/DriverResources.h"
#include "plist/Value.h"

// AppleALC's resource tree as plain data: its vendors, its codec folders with the layouts and
// platform files they list, and the pin configurations of every codec and layout.
namespace qv::applealc {

// An entry of a codec folder's "Files" → "Layouts" or "Platforms".
struct FileEntry {
    std::int64_t id = 0;
    // As Info.plist names it ("layout1.xml.zlib"); the source tree may hold the plain file.
    std::string path;
    std::string comment;
};

struct CodecFolder {
    std::string name;
    std::filesystem::path path;
    // "Vendor", a key of Vendors.plist, and "CodecName".
    std::string vendor;
    std::string codecName;
    // Vendor ID and "CodecID" together; nothing when Vendors.plist does not know the vendor.
    std::optional<std::uint32_t> codecId;
    // The codec revisions the folder is for; empty for every revision.
    std::vector<std::uint32_t> revisions;
    std::vector<FileEntry> layouts;
    std::vector<FileEntry> platforms;
};

// An entry of PinConfigs' "HDAConfigDefault", with its place in the array.
struct PinConfig {
    std::size_t index = 0;
    codec::ConfigDefaultEntry entry;
};

struct Tree {
    // The "Resources" folder.
    std::filesystem::path resources;
    // Vendor name -> 16-bit vendor ID.
    std::vector<std::pair<std::string, std::uint16_t>> vendors;
    std::vector<CodecFolder> folders;
    std::vector<PinConfig> pinConfigs;
    // What could not be read, each naming its file (and its place) and what is wrong; the rest
    // of the tree is read without it.
    std::vector<std::string> problems;
};

// Where the tree's files are, from its "Resources" folder.
inline constexpr const char* kVendorsFile = "Vendors.plist";
inline constexpr const char* kPinConfigsInfo = "PinConfigs.kext/Contents/Info.plist";

}  // namespace qv::applealc
