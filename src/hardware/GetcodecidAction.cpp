/*
 * Resets the codec popup and text field, shows the report built from the merged codec list in both
 * views, and prefills the proposed codec when there is one.
 */
#include "app/AppDelegate.h"
#include "hardware/Getcodecid.h"
#include "hardware/HardwareReport.h"

void AppDelegate::getcodecid() {
    fullCodecsListPopup.selectItemAtIndex(0);
    fullCodecsListTextField.setStringValue("");
    const qv::hardware::HardwareReport report = qv::hardware::hardwareReport(
        Getcodecid::getCodecIdList(hardwareSources.sysfsRoot, hardwareSources.voodooDump));
    hardwareDetectionInfoTextField.setStringValue(report.text);
    HWInfotextView.setString(report.text);
    if (report.proposal) {
        fullCodecsListTextField.setStringValue(*report.proposal);
    }
}
