/*
 * Binds AppDelegate's dummy-kext actions to the output functions, passing each the working area of
 * the delegate's work-area path, its codec kind, its resource format and its user files.
 */
#include "app/AppDelegate.h"
#include "output/DummyKext.h"
#include "output/UserFiles.h"
#include "output/WorkingArea.h"

namespace {

qv::output::WorkingArea workingAreaOf(const AppDelegate& app) {
    return {app.paths.workArea};
}

// A function-local static empty list, so the returned reference stays valid when the user gave no
// files.
const std::vector<std::string>& userFilesOf(const AppDelegate& app) {
    static const std::vector<std::string> none;
    return app.customUserFiles ? *app.customUserFiles : none;
}

}  // namespace

bool AppDelegate::createDummyHDA() {
    return qv::output::createDummyFromWorkingCopy(workingAreaOf(*this), isDesktop, expected);
}

bool AppDelegate::copyLayoutXMLandCompressIfNeeded() {
    return qv::output::copyUserLayouts(userFilesOf(*this), workingAreaOf(*this), expected, console);
}

bool AppDelegate::copyPlatformXMLandCompressIfNeeded() {
    return qv::output::copyUserPlatform(userFilesOf(*this), workingAreaOf(*this), expected,
                                        console);
}

bool AppDelegate::copyAHHCDInfo() {
    return qv::output::copyUserHardwareConfig(userFilesOf(*this), workingAreaOf(*this), console);
}

// Writes only the description and the link. The dummy's folders have to exist before this is
// called.
bool AppDelegate::createDummyHDAUser() {
    return qv::output::writeDummyDescriptionAndLink(workingAreaOf(*this));
}
