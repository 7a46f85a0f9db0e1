#include "app/AppDelegate.h"
#include "hardware/Getcodecid.h"
#include "hardware/HardwareReport.h"

void AppDelegate::getcodecid() {
    fullCodecsListPopup.selectItemAtIndex(0);
    fullCodecsListTextField.setStringValue("");
    const qv::hardware::HardwareReport report = qv::hardware::hardwareReport(
        Getcodecid::getCodecIdList(hardwareSources.sysfsRoot, hardwareSources.voodooDump));
    hardwareDetectionInfoTextField.setStringValue(report.text);
    // The audio information sheet adds what to check on Linux when nothing was found.
    HWInfotextView.setString(report.text != qv::hardware::kNoCodecsText
                                 ? report.text
                                 : report.text + "\n\n" +
                                       qv::hardware::linuxNoCodecsHint(hardwareSources.sysfsRoot));
    if (report.proposal) {
        fullCodecsListTextField.setStringValue(*report.proposal);
    }
}
