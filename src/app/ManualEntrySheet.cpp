#include "app/AppDelegate.h"
#include "app/CodecDumpId.h"
#include "app/PatchCodecChoice.h"
#include "catalogue/SupportedCodecTable.h"
#include "codec/CodecName.h"
#include "selection/ManualEntry.h"
#include "selection/Sheet.h"

using namespace qv::selection;

void AppDelegate::showfullCodecsListWindow() {
    if (refusedDuringRun()) {
        return;
    }
    startImmediately = true;
    codecsPopupDesktops.selectItemAtIndex(0);
    codecsPopupLaptops.selectItemAtIndex(0);
    getcodecid();
    beginSheet(mainQueue, fullCodecsListWindow);
}

// An entry that fails a check is refused in red and the sheet stays open for a correction, with
// the dropped files kept; abort closes it and gives the files up.
void AppDelegate::endfullCodecsListWindow(const qv::Control* sender) {
    if (refusedDuringRun()) {
        return;
    }
    if (sender != &goButton) {
        endSheet(mainQueue, fullCodecsListWindow);
        if (sender == &abortButton) {
            restoreDefaultAppleHDApath();
            appendText(systemHasDriverBundle() ? std::string(kAbortMessage)
                                               : abortKeepingDriverBundleMessage(AppleHDApath),
                       qv::Color::Red);
        }
        return;
    }
    const auto checked = checkManualEntry(fullCodecsListTextField.stringValue());
    if (const auto* refused = std::get_if<RefusedCodecId>(&checked)) {
        appendText(refused->message, qv::Color::Red);
        return;
    }
    endSheet(mainQueue, fullCodecsListWindow);
    target_id = std::get<AcceptedCodecId>(checked).text;
    if (const SupportedCodec* codec = codecWithId(*target_id)) {
        choosenCodec = std::string(codec->name);
        target_id = std::string(codec->codecId);
        if (choosePatchCodec(*this, codec)) {
            return;
        }
    } else if (codecDump && *target_id == qv::app::codecDumpId(*codecDump)) {
        // The codec a run of the dump builds for is the dump's, by its name.
        choosenCodec = qv::codec::codecDisplayName(*codecDump);
        patch_id = codecIdOfName(kFallbackPatchCodec);
    } else {
        choosenCodec = "Unknown";
        patch_id = codecIdOfName(kFallbackPatchCodec);
    }
    create(&goButton);
}
