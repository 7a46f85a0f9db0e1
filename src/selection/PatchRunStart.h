#pragma once

#include <string>

// The first stage of a patch run: what follows the press of the patch button or a sheet's go.
namespace qv::selection {

inline constexpr const char* kNoCodecChosenMessage = "\nYou need to select a codec!";
inline constexpr const char* kRunCancelledMessage = "Patch run cancelled: nothing was written.";
inline constexpr const char* kRunUnderWayMessage =
    "A patch run is already under way, wait for it to end.";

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

enum class FirstStage {
    // Ask for the layout: a desktop codec, or a run of the user's own files.
    ChooseLayout,
    // A laptop codec: layout 3, straight to the second stage.
    LaptopLayout,
    // The patch button with no catalogue entry chosen.
    NoCodecChosen,
};

// A standard run is one started by the patch button; the indexes are those of the selected
// items of the desktop and laptop menus (0 or less: nothing chosen).
FirstStage firstStageOf(bool standardRun, int desktopMenuIndex, int laptopMenuIndex);

}  // namespace qv::selection
