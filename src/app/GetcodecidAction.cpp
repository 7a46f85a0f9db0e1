#include "app/AppDelegate.h"
#include "hardware/Getcodecid.h"
#include "hardware/HardwareReport.h"

namespace {

constexpr const char* kNoCodecsOnThisMachineText =
    "No audio codecs found on this machine. Choose your codec from the menus above, or open a "
    "codec dump (File → Open Codec Dump…) taken where the codec is.";

}  // namespace

void AppDelegate::getcodecid() {
    fullCodecsListPopup.selectItemAtIndex(0);
    fullCodecsListTextField.setStringValue("");
    const qv::hardware::HardwareReport report = qv::hardware::hardwareReport(
        Getcodecid::getCodecIdList(hardwareSources.sysfsRoot, hardwareSources.voodooDump));
    // The summary under the menus names what was not found: this machine's codecs, and what
    // the window offers instead.
    hardwareDetectionInfoTextField.setStringValue(
        report.text != qv::hardware::kNoCodecsText ? report.text : kNoCodecsOnThisMachineText);
    // The audio information sheet says what to check on Linux when nothing was found; a
    // missing AppleHDA.kext is no reason there, where codecs are read from the kernel.
    HWInfotextView.setString(report.text != qv::hardware::kNoCodecsText ? report.text
                             : systemHasDriverBundle()
                                 ? report.text
                                 : std::string(kNoCodecsOnThisMachineText) + "\n\n" +
                                       qv::hardware::linuxNoCodecsHint(hardwareSources.sysfsRoot));
    if (report.proposal) {
        fullCodecsListTextField.setStringValue(*report.proposal);
    }
}
