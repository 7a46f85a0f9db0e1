/*
 * Deletes the fixed set of items a run may leave under the area's root; the names mirror the paths
 * that WorkingArea.h builds from the same root.
 */
#include "output/WorkingArea.h"

#include "platform/Files.h"

namespace qv::output {

void WorkingArea::clean() const {
    if (root.empty()) {
        return;
    }
    for (const char* name :
         {"AppleHDA.kext", "Platforms.plist", "layout3.plist", "layout5.plist", "layout7.plist",
          "layout9.plist", "aDummyHDA.kext", "config.plist", "DUVIdovezi.kext", "HDEF_Patch.txt",
          "system_IRQ.txt", "CodecDumpResources", "OpenCore"}) {
        files::discard(root / name);
    }
}

}  // namespace qv::output
