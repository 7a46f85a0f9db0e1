#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "plist/Value.h"

// Rewrites the layout, platform and hardware-config resources of the driver's working copy
// from a codec entry of the support catalogue. Layout and platform resources are plain XML
// when `expected` is greater than 3, zlib-compressed (".xml.zlib") otherwise; compressed ones
// go through a scratch property list in the scratch folder, which is left for the clean-up.
// Every file is written atomically. Success lines are green, failures red.
namespace qv::patch {

// The catalogue section a codec comes from.
enum class CatalogueSection { Desktops, Laptops };

const char* sectionKey(CatalogueSection section);

// The codec entry catalogue[section][codec]; nullptr when there is none.
const plist::Dictionary* codecEntry(const plist::Dictionary& catalogue, CatalogueSection section,
                                    const std::optional<std::string>& codec);

// The layouts a run writes for a codec of the section: 5, 7 and 9 for desktops, 3 for laptops.
std::vector<int> sectionLayouts(CatalogueSection section);

// What a run writes from a codec entry; nullptr where the entry (or the pointer) has none:
// layout file N whole ("LayoutN"), the platform file's "PathMaps" and the hardware
// configuration's "HDAConfigDefault".
const plist::Value* entryLayout(const plist::Dictionary* entry, int layout);
const plist::Value* entryPathMaps(const plist::Dictionary* entry);
const plist::Value* entryHdaConfigDefault(const plist::Dictionary* entry);

// Where the resource steps work.
struct ResourceLocations {
    // The working copy of the driver bundle (AppleHDA.kext).
    std::filesystem::path workingCopy;
    // Holds the scratch files layoutN.plist and Platforms.plist.
    std::filesystem::path scratchFolder;
};

// Writes layout file `layout` (layoutN.xml or layoutN.xml.zlib) whole from value. In the
// compressed form a scratch plist that cannot be written (value missing included) fails
// without a message.
bool writeLayoutFile(const ResourceLocations& where, int layout, const plist::Value* value,
                     std::int64_t expected, Console& console);

// Desktop codecs get layouts 5, 7 and 9 (each tried whatever happened to the one before),
// laptop codecs layout 3. True when every one was written.
bool patchLayoutFiles(const ResourceLocations& where, const plist::Dictionary* entry,
                      CatalogueSection section, std::int64_t expected, Console& console);

// Replaces the "PathMaps" entry of Platforms.xml (or Platforms.xml.zlib) with the entry's,
// keeping every other entry. A file that is missing, unreadable or not a dictionary is not
// rewritten.
bool patchPlatformFile(const ResourceLocations& where, const plist::Dictionary* entry,
                       std::int64_t expected, Console& console);

// Replaces "HDAConfigDefault" of the "HDA Hardware Config Resource" personality in the
// hardware-config plug-in's Info.plist with the entry's, written back in the file's format (a
// binary one holds text an XML one cannot). Logs nothing on success (the caller does); a refusal
// leaves the file as it was.
bool patchHardwareConfig(const std::filesystem::path& workingCopy, const plist::Dictionary* entry,
                         Console& console);

}  // namespace qv::patch
