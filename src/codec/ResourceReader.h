#pragma once

#include <filesystem>

#include "codec/DriverResources.h"
#include "platform/Result.h"
#include "plist/Value.h"

// Reads the driver's resource files into plain data. A file may be plain XML or zlib
// compressed (".zlib"), a whole property list or a bare <dict> without the XML declaration
// and <plist> element, as the driver ships them.
namespace qv::codec {

// The property list in the bytes of a resource file.
Result<plist::Value> parseResourceBytes(const plist::Data& bytes);

// The property list of a resource file (at most kMaxResourceBytes); errors say what is wrong
// without naming the file, for callers that name it as their reader knows it.
Result<plist::Value> readResourceValue(const std::filesystem::path& path);
// The same, for a file that must hold a dictionary.
Result<plist::Dictionary> readResourceDictionary(const std::filesystem::path& path);

// A platform file: its "PathMaps". A device may be a list of chains or, as some files write
// it, one chain directly.
Result<PlatformResource> platformFrom(const plist::Dictionary& platform);
// A layout file: "LayoutID" and the "PathMapRef" entries.
Result<LayoutResource> layoutFrom(const plist::Dictionary& layout);
// The "HDAConfigDefault" array of a hardware-config Info.plist (in its "HDA Hardware Config
// Resource" personality, else the one personality that has it) or of a dictionary holding it
// directly; nullptr when there is none.
const plist::Value* hdaConfigDefaultOf(const plist::Dictionary& info);
// The "HDAConfigDefault" entries of such a dictionary.
Result<HardwareConfigResource> hardwareConfigFrom(const plist::Dictionary& info);
Result<HardwareConfigResource> configDefaultsFrom(const plist::Value& hdaConfigDefault);
// One entry of "HDAConfigDefault"; `where` names it in an error.
Result<ConfigDefaultEntry> configDefaultFrom(const plist::Value& entry, const std::string& where);

// Reads one file and adds what it holds to set; its kind is told by its content (a platform
// file holds "PathMaps", a layout "PathMapRef", a hardware configuration "HDAConfigDefault").
// Errors name the file and the place in it.
Status readResourceFile(const std::filesystem::path& path, ResourceSet& set);

}  // namespace qv::codec
