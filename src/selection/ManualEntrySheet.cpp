/*
 * Shows and ends the full codec list sheet. Ending it with abort brings back the system driver
 * bundle, while go checks the typed ID, sets the chosen and patch codecs, and starts a run.
 */
#include "app/AppDelegate.h"
#include "selection/ManualEntry.h"
#include "selection/PatchCodecChoice.h"
#include "selection/Sheet.h"
#include "selection/SupportedCodecTable.h"

using namespace qv::selection;

namespace {

// A codec outside the table is patched in place of this one.
constexpr const char* kFallbackPatchCodec = "ADI 1984";

}  // namespace

void AppDelegate::showfullCodecsListWindow() {
    startImmediately = true;
    codecsPopupDesktops.selectItemAtIndex(0);
    codecsPopupLaptops.selectItemAtIndex(0);
    getcodecid();
    beginSheet(mainQueue, fullCodecsListWindow);
}

void AppDelegate::endfullCodecsListWindow(const qv::Control* sender) {
    endSheet(mainQueue, fullCodecsListWindow);
    // Abort gives up a dropped driver bundle: the next run patches the system one.
    if (sender == &abortButton) {
        AppleHDApath = paths.systemDriverBundle.string();
        appendText(kAbortMessage, qv::Color::Red);
        return;
    }
    if (sender != &goButton) {
        return;
    }
    const auto checked = checkManualEntry(fullCodecsListTextField.stringValue());
    // A refused entry changes no codec and starts no run.
    if (const auto* refused = std::get_if<RefusedCodecId>(&checked)) {
        if (refused->restoresSystemDriver) {
            AppleHDApath = paths.systemDriverBundle.string();
        }
        appendText(refused->message, qv::Color::Red);
        return;
    }
    target_id = std::get<AcceptedCodecId>(checked).text;
    // A supported codec takes the table's name and ID in place of what was typed; when
    // choosePatchCodec returns true, this returns without calling create.
    if (const SupportedCodec* codec = codecWithId(*target_id)) {
        choosenCodec = std::string(codec->name);
        target_id = std::string(codec->codecId);
        if (choosePatchCodec(*this, codec)) {
            return;
        }
    } else {
        // An unknown codec is patched in place of ADI 1984.
        choosenCodec = "Unknown";
        patch_id = codecIdOfName(kFallbackPatchCodec);
    }
    // goButton, not patchButton, is the sender, so this is not a standard run.
    create(&goButton);
}
