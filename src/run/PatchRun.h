#pragma once

#include <string>

#include "platform/Console.h"
#include "run/PatchRequest.h"
#include "run/RunControl.h"
#include "run/RunReport.h"

namespace qv::run {

// Runs one patch request on the calling thread, from the working copy of the driver bundle to
// the outputs in the output folder, and says every step on the console. The outputs are built
// in a staging folder and reach the output folder only when the run goes through, all together;
// a run that stops leaves the output folder exactly as it was. A run asked to stop (through
// control) before it begins to place its outputs places none of them; control hears of its end
// before its last lines.
RunReport runPatch(const PatchRequest& request, Console& console, RunControl* control = nullptr);

// The white line a completed run ends with before its summary: the next run starts from the
// system's driver bundle again.
inline constexpr const char* kDriverBundleResetMessage =
    "\nTarghet AppleHDA.kext reset to /System/Library/Extensions/AppleHDA.kext.\nFor further "
    "sessions, drag your vanilla kext to patch for specific version!";

// The white line a completed run ends with before its summary when the window keeps its driver
// bundle for the next run.
inline std::string driverBundleKeptMessage(const std::string& bundle) {
    return "\nTarget AppleHDA.kext kept: the next run of this session patches " + bundle +
           " again (this machine has no /System/Library/Extensions/AppleHDA.kext).";
}

}  // namespace qv::run
