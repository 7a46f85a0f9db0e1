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
    // From 0 to 4294967295, written as an integer or as a string holding one ("12"), as
    // AppleALC's build takes both.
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

// Something of the tree that could not be read, naming its file (and its place) and what is
// wrong.
struct TreeProblem {
    // The codec folder it is in ("ALC892"); empty for the tree's own files.
    std::string folder;
    std::string text;
    // The file could not be read at all (a codec folder's Info.plist, Vendors.plist, PinConfigs),
    // or a PinConfigs entry of `codecId` could not: what was read of the tree lacks it, so a
    // fit of that codec (of every codec, for the tree's own files) cannot be trusted.
    bool damaged = false;
    // The codec a damaged PinConfigs entry is for, where its CodecID could be read.
    std::optional<std::int64_t> codecId;
};

struct Tree {
    // The "Resources" folder.
    std::filesystem::path resources;
    // Vendor name -> 16-bit vendor ID.
    std::vector<std::pair<std::string, std::uint16_t>> vendors;
    std::vector<CodecFolder> folders;
    std::vector<PinConfig> pinConfigs;
    // What could not be read; the rest of the tree is read without it.
    std::vector<TreeProblem> problems;
};

// Where the tree's files are, from its "Resources" folder.
inline constexpr const char* kVendorsFile = "Vendors.plist";
inline constexpr const char* kPinConfigsInfo = "PinConfigs.kext/Contents/Info.plist";

}  // namespace qv::applealc
