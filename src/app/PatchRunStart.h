#pragma once

#include <string>

#include "run/RunMessages.h"

// The first stage of a patch run: what follows the press of the patch button or a sheet's go.
namespace qv::selection {

using run::kNoCodecChosenMessage;
using run::kRunCancelledMessage;
using run::kRunUnderWayMessage;
using run::noDriverBundleMessage;

// The window's red line of a run or an enabler with no Desktop folder to write the output folder
// in.
inline std::string noDesktopInWindowMessage(const std::string& desktop) {
    return "No Desktop folder at " + desktop +
           " for the output folder OstrelAudio, aborting: choose another output folder (File → "
           "Output Folder…), or make the Desktop folder.";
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
