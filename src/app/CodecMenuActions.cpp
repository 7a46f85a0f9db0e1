/*
 * Handles the codec menus: picking an entry in the desktop or laptop menu sets the target codec id
 * and the patch codec to replace, asking through a sheet when the entry lists several. The two
 * menus are kept exclusive. The sheet's OK confirms the patch codec and may start a pending run,
 * while Cancel resets the whole codec choice. The popup handlers refuse while a run is under way.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/PatchCodecChoice.h"
#include "selection/CodecMenus.h"
#include "selection/PatchCodecAdvice.h"
#include "selection/Sheet.h"

namespace qv::selection {

// Returns true when the sheet is shown, so popupPressed clears startImmediately; with a null codec
// or at most one patch codec, patch_id comes from singlePatchCodecId and no sheet opens.
bool choosePatchCodec(AppDelegate& app, const SupportedCodec* codec) {
    if (codec && codec->patchCodecs.size() > 1) {
        const std::vector<std::string> names(codec->patchCodecs.begin(), codec->patchCodecs.end());
        const std::string codecId(codec->codecId);
        app.moreThanOneCodecPopup.removeAllItems();
        app.moreThanOneCodecPopup.addItemsWithTitles(names);
        // The preferred codec must be selected before the sheet opens, since
        // showMultiplePatch_id_Window reads patch_id from the selection.
        app.moreThanOneCodecPopup.selectItemAtIndex(
            static_cast<int>(preferredPatchCodec(codecId, names)));
        app.moreThanOneCodecInfoTextfield.setStringValue(patchCodecAdvice(codecId, names));
        app.showMultiplePatch_id_Window();
        return true;
    }
    app.patch_id = singlePatchCodecId(codec);
    return false;
}

}  // namespace qv::selection

using namespace qv::selection;

void AppDelegate::popupPressed(const qv::Control* sender) {
    const bool desktop = sender == &codecsPopupDesktops;
    if (!desktop && sender != &codecsPopupLaptops) {
        return;
    }
    qv::PopUpButton& menu = desktop ? codecsPopupDesktops : codecsPopupLaptops;
    qv::PopUpButton& otherMenu = desktop ? codecsPopupLaptops : codecsPopupDesktops;
    if (refusedDuringRun()) {
        // The menu shows the codec of the run again.
        const bool chosenHere = desktop ? isDesktop : isLaptop;
        // During a run the menu is put back: to the run's codec when this menu holds it, else to
        // index 0, also when the title is absent and indexOfItemWithTitle gives -1.
        menu.selectItemAtIndex(
            chosenHere && choosenCodec ? std::max(menu.indexOfItemWithTitle(*choosenCodec), 0) : 0);
        return;
    }
    // Index 0 is no choice: the kept ids stay as they were.
    if (menu.indexOfSelectedItem() <= 0) {
        return;
    }
    isDesktop = desktop;
    isLaptop = !desktop;
    // Clearing the other menu keeps one codec chosen across both.
    otherMenu.selectItemAtIndex(0);
    choosenCodec = menu.titleOfSelectedItem();
    const auto name = codecsMapOf(OstrelPlist, desktop ? "Desktops" : "Laptops", *choosenCodec);
    // target_id stays empty when the catalogue map has no name for the entry.
    target_id = name ? codecIdOfName(*name) : std::nullopt;
    if (choosePatchCodec(*this, name ? codecNamed(*name) : nullptr)) {
        startImmediately = false;
    }
}

void AppDelegate::fullCodecsListPopupPressed(const qv::Control* sender) {
    if (sender != &fullCodecsListPopup || refusedDuringRun()) {
        return;
    }
    // Index 0 empties the field; a title with no known id empties it too.
    if (fullCodecsListPopup.indexOfSelectedItem() == 0) {
        fullCodecsListTextField.setStringValue("");
        return;
    }
    fullCodecsListTextField.setStringValue(
        codecIdOfName(fullCodecsListPopup.titleOfSelectedItem()).value_or(""));
}

void AppDelegate::moreThanOneCodecPopupPressed(const qv::Control*) {
    if (refusedDuringRun()) {
        return;
    }
    patch_id = codecIdOfName(moreThanOneCodecPopup.titleOfSelectedItem());
}

void AppDelegate::showMultiplePatch_id_Window() {
    patch_id = codecIdOfName(moreThanOneCodecPopup.titleOfSelectedItem());
    beginSheet(mainQueue, multipleCodecsWindow);
}

// OK takes the codec to replace and says which it is; Cancel (or Escape) gives up the codec
// choice as a whole, so no run starts with a patch codec the user did not confirm.
void AppDelegate::endMultipleCodecsWindow(const qv::Control* sender) {
    endSheet(mainQueue, multipleCodecsWindow);
    if (sender == &multipleCodecsCancelButton) {
        codecsPopupDesktops.selectItemAtIndex(0);
        codecsPopupLaptops.selectItemAtIndex(0);
        isDesktop = isLaptop = false;
        choosenCodec.reset();
        target_id.reset();
        patch_id.reset();
        startImmediately = false;
        appendText("No codec to replace was chosen: choose your codec again.", qv::Color::White);
        return;
    }
    appendText("Codec to replace: " + moreThanOneCodecPopup.titleOfSelectedItem() + " (" +
                   patch_id.value_or("(null)") + ").",
               qv::Color::White);
    // Cleared after create, so a later confirm does not start another run.
    if (startImmediately) {
        create(&goButton);
        startImmediately = false;
    }
}
