#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "codec/ResourceBuilder.h"
#include "platform/Result.h"

namespace qv::codec {

// Writes folder/Platforms.xml, folder/layoutN.xml and folder/Info.plist (plain XML; the folder
// is made when missing, in a parent that must exist) and answers their paths in that order: all
// three or, on a failure, none (and no folder it made). With a driver bundle, the platform file and
// the hardware-config Info.plist are the bundle's own (plain or ".zlib") with only "PathMaps" and
// "HDAConfigDefault" replaced, so every other entry the driver reads stays; without, they hold only
// what the codec needs.
Result<std::vector<std::filesystem::path>> writeResourceFolder(
    const CodecResources& resources, const std::filesystem::path& folder,
    const std::optional<std::filesystem::path>& driverBundle);

}  // namespace qv::codec
