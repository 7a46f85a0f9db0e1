#pragma once

#include <string>

#include "plist/Value.h"

// What a run adds to an OpenCore configuration: the driver's binary patches for Kernel → Patch,
// the enabler kext for Kernel → Add, and the audio layout for the controller's entry of
// DeviceProperties → Add.
namespace qv::opencore {

struct Additions {
    plist::Array kernelPatches;
    plist::Dictionary kernelAdd;
    std::string devicePath;
    plist::Data layoutId;
};

}  // namespace qv::opencore
