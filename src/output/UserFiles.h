#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output/WorkingArea.h"
#include "platform/Console.h"

// The user's own resources of a user-files run, put into the working copy and the dummy kext in
// the driver's resource format (expected above 3: plain files, otherwise zlib-compressed ones).
// Each reports every file and every failure on the console and answers whether all went well.
namespace qv::output {

// Every layout file among files; false also when there is none.
bool copyUserLayouts(const std::vector<std::string>& files, const WorkingArea& area,
                     std::int64_t expected, Console& console);
// The first "Platforms.xml" among files.
bool copyUserPlatform(const std::vector<std::string>& files, const WorkingArea& area,
                      std::int64_t expected, Console& console);
// The first "Info.plist" among files, in place of the working copy's hardware-config
// description.
bool copyUserHardwareConfig(const std::vector<std::string>& files, const WorkingArea& area,
                            Console& console);

}  // namespace qv::output
