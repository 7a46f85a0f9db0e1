#include "app/AppDelegate.h"
#include "selection/LayoutChooser.h"
#include "selection/PatchRunStart.h"
#include "selection/Sheet.h"
#include "selection/WebPages.h"

using namespace qv::selection;

void AppDelegate::showDUVIdoveziWindow(const qv::Control*) {
    DUVIdoveziTextField.setStringValue("");
    beginSheet(mainQueue, DUVIdoveziWindow);
}

// Only the generate button builds; any other button of the sheet just closes it. The enabler
// is staged in the working area, which a run under way also uses for its own enabler.
void AppDelegate::endDUVIdoveziWindow(const qv::Control* sender) {
    endSheet(mainQueue, DUVIdoveziWindow);
    if (sender != &genEnablerButton) {
        return;
    }
    if (const auto layout = enablerLayout(DUVIdoveziTextField.stringValue())) {
        if (runState != qv::RunState::Idle) {
            appendText(kRunUnderWayMessage, qv::Color::Red);
            return;
        }
        createDUVIdoveziforLayout(*layout);
    }
}

void AppDelegate::showAudioInfoWindow(const qv::Control*) {
    beginSheet(mainQueue, AudioInfoWindow);
}

void AppDelegate::endAudioInfoWindow(const qv::Control*) {
    endSheet(mainQueue, AudioInfoWindow);
}

// A page that cannot be opened is ignored.
void AppDelegate::visitBrisklot(const qv::Control*) {
    if (openURL) {
        openURL(kDownloadPage);
    }
}

void AppDelegate::visitOstrel(const qv::Control*) {
    if (openURL) {
        openURL(kPatchRequestPage);
    }
}
