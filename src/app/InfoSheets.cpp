#include "app/AppDelegate.h"
#include "app/PatchRunStart.h"
#include "run/Enabler.h"
#include "selection/LayoutChooser.h"
#include "selection/Sheet.h"
#include "selection/WebPages.h"

using namespace qv::selection;

void AppDelegate::showDUVIdoveziWindow(const qv::Control*) {
    DUVIdoveziTextField.setStringValue("");
    showSheetRefusal(DUVIdoveziRefusalTextfield, {});
    beginSheet(mainQueue, DUVIdoveziWindow);
}

// Only the generate button builds; any other button of the sheet just closes it. A field that
// holds no layout id is refused in red and the sheet stays open for a correction. The enabler
// is staged in the working area, which a run under way also uses for its own enabler.
void AppDelegate::endDUVIdoveziWindow(const qv::Control* sender) {
    if (sender != &genEnablerButton) {
        endSheet(mainQueue, DUVIdoveziWindow);
        return;
    }
    const std::string& typed = DUVIdoveziTextField.stringValue();
    const auto layout = parseLayoutId(typed);
    if (!layout) {
        const std::string refusal = typed.empty() ? kNoLayoutTypedMessage : layoutIdRefusal(typed);
        appendText(refusal, qv::Color::Red);
        showSheetRefusal(DUVIdoveziRefusalTextfield, refusal);
        return;
    }
    endSheet(mainQueue, DUVIdoveziWindow);
    if (runState != qv::RunState::Idle) {
        appendText(kRunUnderWayMessage, qv::Color::Red);
        return;
    }
    if (paths.outputRootLacksDesktop()) {
        refuseMissingDesktop();
        return;
    }
    const qv::run::EnablerRequest request{static_cast<std::uint32_t>(*layout), paths.outputRoot,
                                          paths.workArea, paths.resourcesFolder};
    if (auto built = qv::run::buildEnabler(request, console); !built) {
        appendText(built.error(), qv::Color::Red);
    } else {
        appendText("Written to " + built->string(), qv::Color::White);
    }
}

void AppDelegate::showAudioInfoWindow(const qv::Control*) {
    beginSheet(mainQueue, AudioInfoWindow);
}

void AppDelegate::endAudioInfoWindow(const qv::Control*) {
    endSheet(mainQueue, AudioInfoWindow);
}

namespace {

// A page no browser could be asked to open is named on the console, for the user to open.
void openWebPage(AppDelegate& app, const char* address) {
    if (!app.openURL || !app.openURL(address)) {
        app.appendText(std::string("No web browser could be opened: the page is ") + address,
                       qv::Color::White);
    }
}

}  // namespace

void AppDelegate::visitBrisklot(const qv::Control*) {
    openWebPage(*this, kDownloadPage);
}

void AppDelegate::visitOstrel(const qv::Control*) {
    openWebPage(*this, kPatchRequestPage);
}
