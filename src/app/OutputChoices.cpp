// What the window sets for the runs beside the codec and the files: the output folder and
// OpenCore's device path of the HD Audio controller.
#include "app/AppDelegate.h"
#include "app/PatchRunStart.h"
#include "opencore/DevicePath.h"
#include "output/Staging.h"

using namespace qv::selection;

void AppDelegate::setOutputFolder(const std::string& folder) {
    if (refusedDuringRun()) {
        return;
    }
    if (folder.empty() || folder.front() != '/') {
        appendText("\"" + folder + "\" is not a folder's full path: the output folder stays " +
                       paths.outputRoot.string() + ".",
                   qv::Color::Red);
        return;
    }
    paths.outputRoot = folder;
    // A run killed while it moved its outputs into this folder is finished or undone first.
    qv::output::recoverAbandonedRuns(paths.outputRoot);
    appendText("The next runs write into the output folder " + folder + ".", qv::Color::White);
}

void AppDelegate::setOpenCoreDevicePath(const std::string& devicePath) {
    if (refusedDuringRun()) {
        return;
    }
    if (devicePath.empty()) {
        openCoreDevicePath.reset();
        appendText("Each run finds the HD Audio controller's device path for OpenCore.",
                   qv::Color::White);
        return;
    }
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
    if (offerOutputFolderChoice) {
        offerOutputFolderChoice();
    }
}
