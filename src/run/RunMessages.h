#pragma once

#include <string>

// The lines that refuse, stop or end a patch run.
namespace qv::run {

inline constexpr const char* kNoCodecChosenMessage = "\nYou need to select a codec!";
inline constexpr const char* kRunCancelledMessage = "Patch run cancelled: nothing was written.";
inline constexpr const char* kRunUnderWayMessage =
    "A patch run is already under way, wait for it to end.";

// What a run that was stopped or interrupted leaves: nothing, or all of its outputs when it had
// already placed them.
inline std::string nothingWrittenNotice(const std::string& outputRoot) {
    return "nothing of this run was written to " + outputRoot + ".";
}
inline std::string outputsWrittenNotice(const std::string& outputRoot) {
    return "the run had already written its outputs to " + outputRoot + ".";
}

// The red line of a run whose driver bundle is not there.
inline std::string noDriverBundleMessage(const std::string& bundle) {
    return "No AppleHDA.kext at " + bundle + ", aborting.";
}

// The red line of a run or an enabler with no Desktop folder to write the output folder in.
inline std::string noDesktopMessage(const std::string& desktop) {
    return "No Desktop folder at " + desktop +
           " for the output folder OstrelAudio, aborting: give another output folder with "
           "--output DIR (command line), or make the Desktop folder.";
}

}  // namespace qv::run
