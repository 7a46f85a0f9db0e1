#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "output/WorkingArea.h"
#include "platform/Result.h"
#include "plist/Value.h"

// The dummy kext "aDummyHDA.kext": the patched resources, a description claiming a very high
// version, and an executable that is a link to the system driver's own.
namespace qv::output {

// Where the dummy kext's executable link points, whatever bundle the run started from.
inline constexpr const char* kSystemDriverExecutable =
    "/System/Library/Extensions/AppleHDA.kext/Contents/MacOS/AppleHDA";

// The resources of a standard run, by the kind of codec and the driver's resource format
// (expected above 3: plain ".xml" files).
std::vector<std::string> dummyResourceNames(bool isDesktop, std::int64_t expected);

// The driver's description with the dummy's versions and the hardware-config personality of
// the plug-in's description; none when the plug-in has no such personality.
std::optional<plist::Dictionary> dummyDescription(plist::Dictionary driverDescription,
                                                  const plist::Dictionary& pluginDescription);

// The dummy kext's two folders: its executable's and its resources'.
Status createDummyFolders(const WorkingArea& area);

// Writes the dummy kext's description (from the working copy, in the format of the driver's own
// description: a binary one holds text an XML one cannot) and its executable link; the two
// folders of the dummy kext must exist. False when the description cannot be written.
bool writeDummyDescriptionAndLink(const WorkingArea& area);

// The whole dummy kext of a standard run, from the patched working copy.
bool createDummyFromWorkingCopy(const WorkingArea& area, bool isDesktop, std::int64_t expected);

}  // namespace qv::output
