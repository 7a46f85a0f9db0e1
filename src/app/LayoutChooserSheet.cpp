#include <algorithm>

#include "app/AppDelegate.h"
#include "app/PatchRunStart.h"
#include "entries/EntryLayoutLines.h"
#include "output/DroppedFiles.h"
#include "selection/LayoutChooser.h"
#include "selection/Sheet.h"

using namespace qv::selection;

// The patch run calls this from its background queue: every step runs on the main queue.
void AppDelegate::showLayoutIdChooserWindow() {
    mainQueue.async([this] {
        runProgress.setHidden(true);
        if (layoutIdPopup.numberOfItems() == 0) {
            layoutIdPopup.addItemsWithTitles(
                std::vector<std::string>(kDesktopLayouts.begin(), kDesktopLayouts.end()));
        }
        const bool desktop =
            pendingRun && pendingRun->isStandardRun() && !pendingRun->isLaptopRun();
        layoutIdChooserTextfield.setEditable(!desktop);
        // Typed: a run of the user's files offers the number of its one layout file.
        const auto* own =
            pendingRun ? std::get_if<qv::run::OwnResources>(&pendingRun->resources) : nullptr;
        const auto typedDefault = own ? qv::output::defaultLayoutOf(own->files) : std::nullopt;
        // The entry an opened codec dump fits best comes with the layout that fits it.
        const bool fitted = desktop && codecDumpFit &&
                            codecDumpFit->section == qv::patch::CatalogueSection::Desktops &&
                            choosenCodec == codecDumpFit->entry;
        const int preset =
            fitted
                ? std::max(layoutIdPopup.indexOfItemWithTitle(std::to_string(codecDumpFit->layout)),
                           0)
                : 0;
        layoutIdChooserTextfield.setStringValue(
            desktop ? layoutIdPopup.itemTitles()[static_cast<std::size_t>(preset)]
                    : (typedDefault ? std::to_string(*typedDefault) : std::string()));
        // One control shows the layout: the menu in desktop mode, the field when it is typed.
        layoutIdChooserTextfield.setHidden(desktop);
        std::string layouts = kDesktopLayoutText;
        for (const std::string& line : qv::entries::entryLayoutLines(
                 choosenCodec
                     ? qv::patch::codecEntry(OstrelPlist, qv::patch::CatalogueSection::Desktops,
                                             *choosenCodec)
                     : nullptr,
                 qv::patch::CatalogueSection::Desktops)) {
            layouts += line + "\n";
        }
        layoutIdInfoTextfield.setStringValue(desktop ? layouts : kTypedLayoutText);
        layoutIdPopup.selectItemAtIndex(preset);
        layoutIdPopup.setEnabled(desktop);
        layoutIdPopup.setHidden(!desktop);
        showSheetRefusal(layoutIdRefusalTextfield, {});
        layoutIdChooserWindow.beginSheet();
    });
}

// The menu keeps the user's choice on show and hands it to the field the run reads.
void AppDelegate::layoutIdPopupPressed(const qv::Control*) {
    layoutIdChooserTextfield.setStringValue(layoutIdPopup.indexOfSelectedItem() <= 0
                                                ? kDesktopLayouts.front()
                                                : layoutIdPopup.titleOfSelectedItem());
}

// Confirming continues the run with the layout id in the field; a field that holds none (empty,
// 0, past the range of layout ids) is refused and the chooser stays open. Cancel ends the run
// before it has touched anything.
void AppDelegate::endLayoutIdChooserWindow(const qv::Control* sender) {
    if (sender == &layoutIdChooserCancelButton) {
        endSheet(mainQueue, layoutIdChooserWindow);
        appendText(kRunCancelledMessage, qv::Color::White);
        lastRunCompleted = false;
        endRun();
        return;
    }
    const std::string& field = layoutIdChooserTextfield.stringValue();
    const auto layout = parseLayoutId(field);
    if (!layout) {
        appendText(chooserRefusal(field), qv::Color::Red);
        showSheetRefusal(layoutIdRefusalTextfield, chooserRefusal(field));
        return;
    }
    endSheet(mainQueue, layoutIdChooserWindow);
    _layoutChoosen = layout;
    continueCreate();
}
