// What the window sets for the runs beside the codec and the files: the output folder and
// OpenCore's device path of the HD Audio controller.
#include "app/AppDelegate.h"
#include "app/PatchRunStart.h"
#include "opencore/DevicePath.h"
#include "output/Staging.h"
#include "platform/Files.h"

using namespace qv::selection;

void AppDelegate::setOutputFolder(const std::string& folder) {
    if (refusedDuringRun()) {
        return;
    }
    // Only an absolute path is taken: an empty or relative one ("out") is refused in red and the
    // current output root is kept.
    if (folder.empty() || folder.front() != '/') {
        appendText("\"" + folder + "\" is not a folder's full path: the output folder stays " +
                       paths.outputRoot.string() + ".",
                   qv::Color::Red);
        return;
    }
    paths.outputRoot = folder;
    // Marks the folder as the user's own pick, so announceMissingOutputFolder warns only about a
    // chosen folder and never about the default one.
    outputFolderChosen = true;
    // A run killed while it moved its outputs into this folder is finished or undone first.
    qv::output::recoverAbandonedRuns(paths.outputRoot);
    appendText("The next runs write into the output folder " + folder + ".", qv::Color::White);
    showOutputFolder();
}

void AppDelegate::showOutputFolder() {
    // Existence is checked each time the label is set; the calls after a new folder and after each
    // run keep the missing note current.
    outputFolderTextField.setStringValue(
        "Output folder: " + paths.outputRoot.string() +
        (qv::files::exists(paths.outputRoot) ? "" : " (missing: the next run makes it)"));
}

void AppDelegate::openOutputFolder() {
    const std::string folder = paths.outputRoot.string();
    // isDirectory rather than exists: a plain file sitting at the output path is reported as
    // missing too.
    if (!qv::files::isDirectory(paths.outputRoot)) {
        appendText("The output folder " + folder + " is missing: the next run makes it.",
                   qv::Color::Yellow);
        return;
    }
    // openFolder is an optional callback; when it is unset or answers false, the failure is
    // reported in red.
    if (!openFolder || !openFolder(folder)) {
        appendText("Cannot open the output folder " + folder + ": no file manager answered.",
                   qv::Color::Red);
    }
}

// Callable from any thread: it only reads the folder and says a line.
void AppDelegate::announceMissingOutputFolder() {
    if (outputFolderChosen && !qv::files::exists(paths.outputRoot)) {
        appendText("The output folder " + paths.outputRoot.string() +
                       " you chose is missing: the next run makes it again (File → Output "
                       "Folder… chooses another).",
                   qv::Color::Yellow);
    }
}

void AppDelegate::setOpenCoreDevicePath(const std::string& devicePath) {
    if (refusedDuringRun()) {
        return;
    }
    // An empty path clears the override, so each run finds the controller's device path itself.
    if (devicePath.empty()) {
        openCoreDevicePath.reset();
        appendText("Each run finds the HD Audio controller's device path for OpenCore.",
                   qv::Color::White);
        return;
    }
    // A malformed path is refused and any earlier setting is kept.
    if (!qv::opencore::isDevicePath(devicePath)) {
        appendText("\"" + devicePath +
                       "\" is not a device path: it reads like PciRoot(0x0)/Pci(0x1f,0x3).",
                   qv::Color::Red);
        return;
    }
    openCoreDevicePath = devicePath;
    appendText("OpenCore's entries name the HD Audio controller at " + devicePath + ".",
               qv::Color::White);
}

void AppDelegate::refuseMissingDesktop() {
    appendText(noDesktopInWindowMessage(paths.desktop.string()), qv::Color::Red);
    // offerOutputFolderChoice is optional; without it only the red line is shown.
    if (offerOutputFolderChoice) {
        offerOutputFolderChoice();
    }
}
