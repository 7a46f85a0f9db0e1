#include <algorithm>

#include "app/AppDelegate.h"
#include "app/PatchRunStart.h"
#include "catalogue/EntryLayouts.h"
#include "entries/EntryLayoutLines.h"
#include "output/DroppedFiles.h"
#include "selection/LayoutChooser.h"
#include "selection/Sheet.h"

using namespace qv::selection;

namespace {

// The sheet's suggestions for a desktop entry: its layouts for the menu and a line saying what
// each has, the one that fits the opened codec dump best first and said so.
struct Suggestions {
    std::vector<std::string> layouts;
    std::string text;
};

Suggestions suggestionsFor(const qv::plist::Dictionary* entry, std::optional<int> best) {
    const auto section = qv::patch::CatalogueSection::Desktops;
    const auto layouts = qv::catalogue::entryLayouts(entry, section);
    const auto lines = qv::entries::entryLayoutLines(entry, section);
    Suggestions s;
    std::vector<std::string> described;
    for (std::size_t i = 0; i < layouts.size() && i < lines.size(); ++i) {
        const bool first = best && layouts[i].layout == *best;
        const auto at = first ? 0 : static_cast<std::ptrdiff_t>(s.layouts.size());
        s.layouts.insert(s.layouts.begin() + at, std::to_string(layouts[i].layout));
        described.insert(described.begin() + at,
                         lines[i] + (first ? " It fits your codec dump best." : ""));
    }
    if (s.layouts.empty()) {
        s.layouts.assign(kDesktopLayouts.begin(), kDesktopLayouts.end());
    }
    s.text = kDesktopLayoutText;
    for (const std::string& line : described) {
        s.text += line + "\n";
    }
    return s;
}

}  // namespace

// The patch run calls this from its background queue: every step runs on the main queue.
void AppDelegate::showLayoutIdChooserWindow() {
    mainQueue.async([this] {
        runProgress.setHidden(true);
        const bool desktop =
            pendingRun && pendingRun->isStandardRun() && !pendingRun->isLaptopRun();
        layoutIdChooserTextfield.setEditable(!desktop);
        // Typed: a run of the user's files offers the number of its one layout file.
        const auto* own =
            pendingRun ? std::get_if<qv::run::OwnResources>(&pendingRun->resources) : nullptr;
        const auto typedDefault = own ? qv::output::defaultLayoutOf(own->files) : std::nullopt;
        // The entry an opened codec dump fits best comes with the layout that fits it, first.
        const bool fitted = desktop && codecDumpFit &&
                            codecDumpFit->section == qv::patch::CatalogueSection::Desktops &&
                            choosenCodec == codecDumpFit->entry;
        const Suggestions suggested = suggestionsFor(
            choosenCodec ? qv::patch::codecEntry(OstrelPlist, qv::patch::CatalogueSection::Desktops,
                                                 *choosenCodec)
                         : nullptr,
            fitted ? std::optional<int>(codecDumpFit->layout) : std::nullopt);
        layoutIdPopup.removeAllItems();
        layoutIdPopup.addItemsWithTitles(suggested.layouts);
        layoutIdChooserTextfield.setStringValue(
            desktop ? suggested.layouts.front()
                    : (typedDefault ? std::to_string(*typedDefault) : std::string()));
        // One control shows the layout: the menu in desktop mode, the field when it is typed.
        layoutIdChooserTextfield.setHidden(desktop);
        layoutIdInfoTextfield.setStringValue(desktop ? suggested.text : kTypedLayoutText);
        layoutIdPopup.selectItemAtIndex(0);
        layoutIdPopup.setEnabled(desktop);
        layoutIdPopup.setHidden(!desktop);
        showSheetRefusal(layoutIdRefusalTextfield, {});
        layoutIdChooserWindow.beginSheet();
    });
}

// The menu keeps the user's choice on show and hands it to the field the run reads.
void AppDelegate::layoutIdPopupPressed(const qv::Control*) {
    if (layoutIdPopup.numberOfItems() == 0) {
        return;
    }
    layoutIdChooserTextfield.setStringValue(layoutIdPopup.indexOfSelectedItem() < 0
                                                ? layoutIdPopup.itemTitles().front()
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
