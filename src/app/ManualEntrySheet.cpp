#include "app/AppDelegate.h"
#include "app/CodecDumpId.h"
#include "app/PatchCodecChoice.h"
#include "catalogue/SupportedCodecTable.h"
#include "codec/CodecName.h"
#include "run/RunMessages.h"
#include "selection/ManualEntry.h"
#include "selection/Sheet.h"

using namespace qv::selection;
using qv::run::kRunCancelledMessage;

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
            // The one calm line of every sheet that ends a run before it began.
            const std::string before = AppleHDApath;
            restoreDefaultAppleHDApath();
            appendText(kRunCancelledMessage, qv::Color::White);
            if (AppleHDApath != before) {
                appendText(backToSystemDriverBundleMessage(AppleHDApath), qv::Color::White);
            }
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
