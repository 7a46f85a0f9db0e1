// The catalogue menus, the full codec list and the multiple-codec sheet, on the controller
// started with the shipped catalogue.
#include <gtest/gtest.h>

#include "selection/SelectionFixture.h"

namespace {

using qv::test::SelectionTest;
using CodecMenus = SelectionTest;
using qv::Color;
using qv::ConsoleLine;

TEST_F(CodecMenus, StartUpFillsTheMenusWithAnEmptyFirstItem) {
    // The three menus each gain an empty first item, which is selected at start-up.
    for (const auto* menu :
         {&app->codecsPopupDesktops, &app->codecsPopupLaptops, &app->fullCodecsListPopup}) {
        ASSERT_GT(menu->numberOfItems(), 1) << menu->name();
        EXPECT_EQ(menu->itemTitles().front(), "") << menu->name();
        EXPECT_EQ(menu->indexOfSelectedItem(), 0) << menu->name();
    }
    const auto& full = app->fullCodecsListPopup.itemTitles();
    // The 60 items are the empty first item plus 59 codec names.
    ASSERT_EQ(full.size(), 60u);
    EXPECT_EQ(std::vector<std::string>(full.begin() + 1, full.begin() + 5),
              (std::vector<std::string>{"ADI 1984", "ADI 1988B", "ADI AD2000B", "ALC 885"}));
    // Titles sort by character rather than by number, so "ALC1150" comes before "ALC233" even
    // though 1150 is greater than 233.
    EXPECT_LT(std::find(full.begin(), full.end(), "Realtek ALC1150"),
              std::find(full.begin(), full.end(), "Realtek ALC233"));
}

// ALC892 lists two patch codecs, so choosing it opens the multiple-codec sheet instead of settling
// the patch codec by itself.
TEST_F(CodecMenus, ADesktopEntryWithTwoPatchCodecsAsksForOne) {
    chooseCatalogueEntry("Desktops", "Realtek ALC892");
    EXPECT_TRUE(app->isDesktop);
    EXPECT_FALSE(app->isLaptop);
    EXPECT_EQ(app->choosenCodec, app->codecsPopupDesktops.titleOfSelectedItem());
    EXPECT_EQ(app->target_id, "10ec0892");
    EXPECT_EQ(app->patch_id, "10ec0885");
    // A catalogue choice clears `startImmediately`, so the run waits for the patch button.
    EXPECT_FALSE(app->startImmediately);
    EXPECT_EQ(app->moreThanOneCodecPopup.itemTitles(),
              (std::vector<std::string>{"ALC 885", "ADI 1988B"}));
    EXPECT_FALSE(app->multipleCodecsWindow.isSheetShown()) << "sheets begin on the main queue";
    // The sheet is queued on the main queue, so it only shows once that queue is drained.
    app->mainQueue.drain();
    EXPECT_TRUE(app->multipleCodecsWindow.isSheetShown());

    app->moreThanOneCodecPopup.selectItemAtIndex(1);
    // Selecting index 1 (ADI 1988B) replaces the first patch codec 10ec0885 with 11d4198b.
    app->moreThanOneCodecPopupPressed(&app->moreThanOneCodecPopup);
    EXPECT_EQ(app->patch_id, "11d4198b");

    // Go closes the sheet and keeps the chosen patch codec. The one console line reports it, and
    // `theSender` stays null because no run was asked for.
    app->endMultipleCodecsWindow(&app->goButton);
    app->mainQueue.drain();
    EXPECT_FALSE(app->multipleCodecsWindow.isSheetShown());
    EXPECT_EQ(app->runState, qv::RunState::Idle) << "a catalogue choice waits for the patch button";
    EXPECT_EQ(app->theSender, nullptr);
    EXPECT_EQ(app->patch_id, "11d4198b");
    EXPECT_EQ(
        consoleLines(),
        (std::vector<ConsoleLine>{{"Codec to replace: ADI 1988B (11d4198b).\n", Color::White}}));
}

// Cancelling the choice of the codec to replace gives up the codec choice as a whole: the
// patch button then says no codec is chosen instead of patching one the user did not confirm.
TEST_F(CodecMenus, CancellingTheCodecToReplaceGivesUpTheChoice) {
    chooseCatalogueEntry("Desktops", "Realtek ALC892");
    app->mainQueue.drain();
    ASSERT_TRUE(app->multipleCodecsWindow.isSheetShown());
    // Cancel resets the desktop menu to its empty item and clears the codec, the patch ID and the
    // desktop flag.
    app->endMultipleCodecsWindow(&app->multipleCodecsCancelButton);
    app->mainQueue.drain();
    EXPECT_FALSE(app->multipleCodecsWindow.isSheetShown());
    EXPECT_EQ(app->codecsPopupDesktops.indexOfSelectedItem(), 0);
    EXPECT_FALSE(app->isDesktop);
    EXPECT_EQ(app->choosenCodec, std::nullopt);
    EXPECT_EQ(app->patch_id, std::nullopt);
    EXPECT_EQ(consoleLines(),
              (std::vector<ConsoleLine>{
                  {"No codec to replace was chosen: choose your codec again.\n", Color::White}}));
}

// The desktop and laptop menus each clear the other, so only one catalogue choice is held at a
// time.
TEST_F(CodecMenus, AChoiceInOneMenuEmptiesTheOther) {
    chooseCatalogueEntry("Laptops", "Conexant CX20588");
    EXPECT_TRUE(app->isLaptop);
    EXPECT_FALSE(app->isDesktop);
    // Catalogue IDs are copied with their original case, capitals included.
    EXPECT_EQ(app->target_id, "14F1506C") << "the ID as the table writes it";
    EXPECT_EQ(app->patch_id, "11d41984");
    EXPECT_FALSE(app->multipleCodecsWindow.isSheetShown());
    const int laptopIndex = app->codecsPopupLaptops.indexOfSelectedItem();

    // The empty item of the other menu changes nothing.
    app->codecsPopupDesktops.selectItemAtIndex(0);
    // Picking the empty item of the other menu is ignored: it neither resets the laptop menu nor
    // clears the laptop choice.
    app->popupPressed(&app->codecsPopupDesktops);
    EXPECT_TRUE(app->isLaptop);
    EXPECT_EQ(app->codecsPopupLaptops.indexOfSelectedItem(), laptopIndex);
    EXPECT_EQ(app->target_id, "14F1506C");

    chooseCatalogueEntry("Desktops", "Realtek ALC892");
    EXPECT_TRUE(app->isDesktop);
    EXPECT_FALSE(app->isLaptop);
    EXPECT_EQ(app->codecsPopupLaptops.indexOfSelectedItem(), 0);
    // This closes the sheet that ALC892 opened, so the next laptop choice starts from a closed
    // sheet.
    app->endMultipleCodecsWindow(&app->goButton);

    chooseCatalogueEntry("Laptops", "Conexant CX20588");
    EXPECT_EQ(app->codecsPopupDesktops.indexOfSelectedItem(), 0);
    EXPECT_EQ(app->choosenCodec, app->codecsPopupLaptops.titleOfSelectedItem());
}

TEST_F(CodecMenus, OnlyTheCatalogueMenusSendTheChoice) {
    app->codecsPopupDesktops.selectItemAtIndex(1);
    // Neither the full list nor a null sender counts as a catalogue menu, so the desktop item
    // selected above is never read.
    app->popupPressed(&app->fullCodecsListPopup);
    app->popupPressed(nullptr);
    EXPECT_FALSE(app->isDesktop);
    EXPECT_EQ(app->choosenCodec, std::nullopt);
    EXPECT_EQ(app->target_id, std::nullopt);
}

TEST_F(CodecMenus, TheFullListWritesTheCodecIdAsWritten) {
    // Selects the item with the given title, presses the list and returns what the text field then
    // holds.
    const auto pick = [this](const std::string& name) {
        const auto& titles = app->fullCodecsListPopup.itemTitles();
        app->fullCodecsListPopup.selectItemAtIndex(
            static_cast<int>(std::find(titles.begin(), titles.end(), name) - titles.begin()));
        app->fullCodecsListPopupPressed(&app->fullCodecsListPopup);
        return app->fullCodecsListTextField.stringValue();
    };
    EXPECT_EQ(pick("Realtek ALC898"), "10ec0899");
    EXPECT_EQ(pick("Conexant CX20588"), "14F1506C");
    // The empty first item empties the field.
    EXPECT_EQ(pick(""), "");

    pick("Realtek ALC898");
    app->fullCodecsListPopup.selectItemAtIndex(0);
    // The sender is checked rather than the list's selection, so a press from another control
    // leaves the field at "10ec0899" even though index 0 is now selected.
    app->fullCodecsListPopupPressed(&app->codecsPopupDesktops);
    EXPECT_EQ(app->fullCodecsListTextField.stringValue(), "10ec0899")
        << "other senders are ignored";
    EXPECT_EQ(app->target_id, std::nullopt) << "the list alone chooses nothing";
}

}  // namespace
