#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "patch/Compression.h"
#include "platform/Result.h"
#include "plist/Value.h"

// The patch catalogue file: a property list whose root dictionary holds "version" and
// "Support", the catalogue itself as a zlib-compressed keyed archive. Other root keys are kept
// by whoever copies the file whole.
namespace qv::catalogue {

inline constexpr const char* kVersionKey = "version";
inline constexpr const char* kSupportKey = "Support";
inline constexpr const char* kDesktopsKey = "Desktops";
inline constexpr const char* kLaptopsKey = "Laptops";
inline constexpr const char* kCodecsMapKey = "codecs_map";

// A catalogue unpacks to a few megabytes; a payload that inflates beyond this is refused.
inline constexpr std::size_t kMaxUnpackedCatalogueBytes = compression::kMaxInflatedBytes;

// The integer value of "version"; a missing key gives 0.
std::int64_t versionOfCatalogueFile(const plist::Dictionary& file);

// The catalogue dictionary of a catalogue file: "Support" inflated and unarchived. An error
// when "Support" is missing or not data, does not inflate, or does not unarchive to a
// dictionary.
Result<plist::Dictionary> unpackCatalogue(const plist::Dictionary& file);

// Whether a catalogue can fill the menus: "Desktops" and "Laptops" are dictionaries whose
// entries are dictionaries with a string "codecs_map". The error names what is wrong.
Status checkCatalogueEntries(const plist::Dictionary& catalogue);

// A catalogue file holding the catalogue at the given version.
Result<plist::Dictionary> packCatalogue(const plist::Dictionary& catalogue, std::int64_t version);

// Reads a catalogue file and unpacks it.
Result<plist::Dictionary> loadCatalogue(const std::filesystem::path& file);

}  // namespace qv::catalogue
