/*
 * Sets up, shows and ends the layout-id chooser sheet; the run's background block asks for it, and
 * its end stores any layout read from the field, then continues the run.
 */
#include "app/AppDelegate.h"
#include "selection/LayoutChooser.h"
#include "selection/Sheet.h"

using namespace qv::selection;

// The patch run calls this from its background queue: every step runs on the main queue.
void AppDelegate::showLayoutIdChooserWindow() {
    mainQueue.async([this] {
        // The popup is filled only the first time, so later runs do not add the desktop layouts
        // again.
        if (layoutIdPopup.numberOfItems() == 0) {
            layoutIdPopup.addItemsWithTitles(
                std::vector<std::string>(kDesktopLayouts.begin(), kDesktopLayouts.end()));
        }
        const bool desktop =
            chooserModeFor(theSender == &patchButton, codecsPopupDesktops.indexOfSelectedItem()) ==
            ChooserMode::Desktop;
        layoutIdChooserTextfield.setEditable(!desktop);
        // Desktop mode presets the read-only field to the first desktop layout, 5; typed mode
        // starts with an empty editable field.
        layoutIdChooserTextfield.setStringValue(desktop ? kDesktopLayouts.front() : "");
        layoutIdInfoTextfield.setStringValue(desktop ? kDesktopLayoutText : kTypedLayoutText);
        layoutIdPopup.setEnabled(desktop);
        layoutIdPopup.setHidden(!desktop);
        layoutIdChooserWindow.beginSheet();
    });
}

void AppDelegate::layoutIdPopupPressed(const qv::Control*) {
    // Item 0 stands for the desktop default, so it writes 5 as well; the popup then shows item 0
    // again, leaving the field to hold the choice.
    layoutIdChooserTextfield.setStringValue(layoutIdPopup.indexOfSelectedItem() == 0
                                                ? kDesktopLayouts.front()
                                                : layoutIdPopup.titleOfSelectedItem());
    layoutIdPopup.selectItemAtIndex(0);
}

// The chooser's one action always continues the run, with or without a layout.
void AppDelegate::endLayoutIdChooserWindow(const qv::Control*) {
    endSheet(mainQueue, layoutIdChooserWindow);
    // With no layout read from the field, _layoutChoosen stays as create reset it, and the run
    // continues anyway.
    if (const auto layout = chosenLayout(layoutIdChooserTextfield.stringValue())) {
        _layoutChoosen = layout;
    }
    continueCreate();
}
