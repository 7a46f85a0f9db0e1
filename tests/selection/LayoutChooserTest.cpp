// Pressing the patch button and the layout-id chooser that the run opens: its two modes, its
// menu, and what confirming it hands to the run.
#include <gtest/gtest.h>

#include <filesystem>

#include "output/DriverBundleCheck.h"
#include "selection/LayoutChooser.h"
#include "selection/SelectionFixture.h"

namespace {

using qv::Color;
using qv::ConsoleLine;
using qv::RunState;
using qv::test::SelectionTest;

// The helpers below put the controller into the two ways a patch run can start: the catalogue path
// and the manual-entry path.
class LayoutChooser : public SelectionTest {
  protected:
    // A desktop catalogue codec with its patch codec chosen, then the patch button.
    void pressPatchButtonForADesktopCodec() {
        // Go on the multiple-codec sheet settles the patch codec before the patch button is
        // pressed.
        chooseCatalogueEntry("Desktops", "Realtek ALC892");
        app->endMultipleCodecsWindow(&app->goButton);
        app->create(&app->patchButton);
    }

    // A manual entry of a codec with one patch codec: the run starts with the sheet's go.
    void confirmManualEntry(const std::string& entry) {
        app->showfullCodecsListWindow();
        app->fullCodecsListTextField.setStringValue(entry);
        // Go on the manual-entry sheet starts the run itself, with `goButton` as its sender.
        app->endfullCodecsListWindow(&app->goButton);
    }
};

TEST_F(LayoutChooser, ThePatchButtonWithNothingChosenTouchesNothing) {
    app->create(&app->patchButton);
    // The run ends asynchronously, so the test waits for Idle before it reads the console.
    ASSERT_TRUE(waitFor([this] { return app->runState == RunState::Idle; }));
    EXPECT_EQ(consoleLines(),
              (std::vector<ConsoleLine>{{"\nYou need to select a codec!\n", Color::Red}}));
    EXPECT_FALSE(app->layoutIdChooserWindow.isSheetShown());
    // The sender is recorded even when the run stops at once.
    EXPECT_EQ(app->theSender, &app->patchButton);
    EXPECT_FALSE(app->lastRunCompleted);
    // An empty work area and no output root mean that nothing was copied or written.
    EXPECT_TRUE(std::filesystem::is_empty(env.paths.workArea));
    EXPECT_FALSE(std::filesystem::exists(env.paths.outputRoot));
}

TEST_F(LayoutChooser, ADesktopCodecOpensTheDesktopMode) {
    pressPatchButtonForADesktopCodec();
    // The state leaves Idle inside `create`, before the chooser has shown.
    EXPECT_NE(app->runState, RunState::Idle) << "the run is under way as soon as it is asked for";
    ASSERT_TRUE(chooserOpens());
    EXPECT_EQ(app->runState, RunState::WaitingForSheet);
    EXPECT_EQ(app->theSender, &app->patchButton);
    EXPECT_EQ(app->_layoutChoosen, std::nullopt);
    // Desktop mode holds the layout in a field that is read-only and hidden, beginning at "5", the
    // first of the menu's items.
    EXPECT_EQ(app->layoutIdChooserTextfield.stringValue(), "5");
    EXPECT_FALSE(app->layoutIdChooserTextfield.isEditable());
    EXPECT_TRUE(app->layoutIdChooserTextfield.isHidden()) << "the menu alone shows the layout";
    EXPECT_EQ(app->layoutIdInfoTextfield.stringValue(),
              "Ostrel use for Desktop's codec these layouts:\n\nlayout-id 5 for 5 ports supported "
              "(LineOut, Headphone, ExtMic, LineIn, Mic).\nlayout-id 7 for 8 ports supported (4 "
              "LineOut, Headphone, ExtMic, LineIn, Mic).\nlayout-id 9 for 8 ports supported (4 "
              "LineOut, Headphone, ExtMic, LineIn, Mic, CodecAddress: 2).\n");
    EXPECT_TRUE(app->layoutIdPopup.isEnabled());
    EXPECT_FALSE(app->layoutIdPopup.isHidden());
    EXPECT_EQ(app->layoutIdPopup.itemTitles(), (std::vector<std::string>{"5", "7", "9"}));
    EXPECT_EQ(app->layoutIdPopup.indexOfSelectedItem(), 0);

    // The menu keeps showing the choice it hands to the run.
    for (const auto& [index, layout] : {std::pair{1, "7"}, std::pair{0, "5"}, std::pair{2, "9"}}) {
        app->layoutIdPopup.selectItemAtIndex(index);
        app->layoutIdPopupPressed(&app->layoutIdPopup);
        EXPECT_EQ(app->layoutIdChooserTextfield.stringValue(), layout);
        EXPECT_EQ(app->layoutIdPopup.indexOfSelectedItem(), index);
    }

    confirmChooserAndFinishRun();
    EXPECT_FALSE(app->layoutIdChooserWindow.isSheetShown());
    EXPECT_EQ(app->_layoutChoosen, 9);

    pressPatchButtonForADesktopCodec();
    ASSERT_TRUE(chooserOpens());
    // The selection is not carried over from the previous run.
    EXPECT_EQ(app->layoutIdPopup.indexOfSelectedItem(), 0) << "each opening shows 5 again";
}

TEST_F(LayoutChooser, CancelClosesTheChooserAndStartsNothing) {
    pressPatchButtonForADesktopCodec();
    ASSERT_TRUE(chooserOpens());
    env.consoleLines->clear();
    // Cancel ends the run before anything is copied, so the work area stays empty and no output
    // root appears.
    app->endLayoutIdChooserWindow(&app->layoutIdChooserCancelButton);
    EXPECT_EQ(
        consoleLines(),
        (std::vector<ConsoleLine>{{"Patch run cancelled: nothing was written.\n", Color::White}}));
    EXPECT_FALSE(app->layoutIdChooserWindow.isSheetShown());
    EXPECT_EQ(app->runState, RunState::Idle);
    EXPECT_FALSE(app->lastRunCompleted);
    EXPECT_TRUE(std::filesystem::is_empty(env.paths.workArea));
    EXPECT_FALSE(std::filesystem::exists(env.paths.outputRoot));
}

TEST_F(LayoutChooser, ALayoutPastThirtyTwoBitsIsRefusedAndTheChooserStaysOpen) {
    confirmManualEntry("10ec0887");
    ASSERT_TRUE(chooserOpens());
    env.consoleLines->clear();
    // The text 4294967297 is 2^32 + 1, one past the 32-bit limit, so it is refused and the sheet
    // and run state stay as they were.
    type(app->layoutIdChooserTextfield, "4294967297");
    app->endLayoutIdChooserWindow(&app->layoutIdChooserOKbutton);
    EXPECT_EQ(consoleLines(),
              (std::vector<ConsoleLine>{{"\"4294967297\" is not a layout id: a layout id is a "
                                         "whole number from 1 to 4294967295.\n",
                                         Color::Red}}));
    EXPECT_TRUE(app->layoutIdChooserWindow.isSheetShown());
    EXPECT_EQ(app->runState, RunState::WaitingForSheet);
    // The text 4294967295 is 2^32 − 1, the top of the range, and it is accepted.
    type(app->layoutIdChooserTextfield, "4294967295");
    confirmChooserAndFinishRun();
    EXPECT_EQ(app->_layoutChoosen, 4294967295);
}

TEST_F(LayoutChooser, ARunWithoutADriverBundleOrADesktopStopsBeforeAnySheet) {
    chooseCatalogueEntry("Desktops", "Realtek ALC887");
    std::filesystem::remove_all(env.paths.desktop);
    int offers = 0;
    // This hook counts the window's offers of another output folder.
    app->offerOutputFolderChoice = [&offers] { ++offers; };
    app->create(&app->patchButton);
    ASSERT_TRUE(waitFor([this] { return app->runState == RunState::Idle; }));
    EXPECT_EQ(consoleLines(),
              (std::vector<ConsoleLine>{
                  {"No Desktop folder at " + env.paths.desktop.string() +
                       " for the output folder OstrelAudio, aborting: choose another output "
                       "folder (File → Output Folder…), or make the Desktop folder.\n",
                   Color::Red}}));
    EXPECT_EQ(offers, 1) << "the window offers the choice of another output folder";
    EXPECT_FALSE(std::filesystem::exists(env.paths.desktop)) << "no Desktop is made";

    env.consoleLines->clear();
    // The Desktop folder is still missing from the first part, yet only the driver-bundle message
    // appears, so the bundle is checked before the Desktop folder.
    std::filesystem::remove_all(app->AppleHDApath);
    app->create(&app->patchButton);
    ASSERT_TRUE(waitFor([this] { return app->runState == RunState::Idle; }));
    EXPECT_EQ(
        consoleLines(),
        (std::vector<ConsoleLine>{{"No AppleHDA.kext at " + app->AppleHDApath + ", aborting. " +
                                       qv::output::kDriverBundleSources + "\n",
                                   Color::Red}}));
    EXPECT_FALSE(app->layoutIdChooserWindow.isSheetShown());
    EXPECT_FALSE(app->lastRunCompleted);
}

TEST_F(LayoutChooser, ASecondRunIsRefusedWhileOneIsUnderWay) {
    pressPatchButtonForADesktopCodec();
    ASSERT_TRUE(chooserOpens());
    env.consoleLines->clear();
    // While the chooser waits, a second request is refused at once and does not take over
    // `theSender` or reset the chooser.
    app->create(&app->goButton);
    EXPECT_EQ(consoleLines(),
              (std::vector<ConsoleLine>{
                  {"A patch run is already under way, wait for it to end.\n", Color::Red}}));
    // Background work and main-queue work run to the end first, so nothing queued by the refused
    // call is still pending when the state is read.
    app->globalQueue.waitIdle();
    app->mainQueue.drain();
    EXPECT_EQ(app->theSender, &app->patchButton);
    EXPECT_EQ(app->runState, RunState::WaitingForSheet);
    EXPECT_EQ(app->layoutIdChooserTextfield.stringValue(), "5");
}

TEST_F(LayoutChooser, AManualRunTypesItsLayoutAfterADesktopRun) {
    pressPatchButtonForADesktopCodec();
    ASSERT_TRUE(chooserOpens());
    confirmChooserAndFinishRun();

    // The manual run starts without the layout from the desktop run.
    confirmManualEntry("10ec0887");
    ASSERT_TRUE(chooserOpens());
    EXPECT_EQ(app->theSender, &app->goButton);
    EXPECT_EQ(app->_layoutChoosen, std::nullopt) << "each run starts without a layout";
    // In typing mode the field is editable and empty, and the layout menu is disabled and hidden.
    EXPECT_TRUE(app->layoutIdChooserTextfield.isEditable());
    EXPECT_EQ(app->layoutIdChooserTextfield.stringValue(), "");
    EXPECT_EQ(app->layoutIdInfoTextfield.stringValue(),
              "type the layout id number you want to use:");
    EXPECT_FALSE(app->layoutIdPopup.isEnabled());
    EXPECT_TRUE(app->layoutIdPopup.isHidden());

    type(app->layoutIdChooserTextfield, "1a2");
    // Typing keeps digits only, so "1a2" becomes "12".
    EXPECT_EQ(app->layoutIdChooserTextfield.stringValue(), "12");
    confirmChooserAndFinishRun();
    EXPECT_EQ(app->_layoutChoosen, 12);
}

// A typed run has no layout to fall back on: confirming no layout id would build everything
// for layout-id 0, which the driver never loads.
TEST_F(LayoutChooser, AnEmptyOrZeroLayoutIsRefusedAndTheChooserStaysOpen) {
    confirmManualEntry("10ec0221");
    ASSERT_TRUE(chooserOpens());
    const struct {
        const char* typed;
        const char* refusal;
    } cases[] = {
        {"", "Type the layout id to build for: a whole number from 1 to 4294967295.\n"},
        {"0", "\"0\" is not a layout id: a layout id is a whole number from 1 to 4294967295.\n"},
        {"000",
         "\"000\" is not a layout id: a layout id is a whole number from 1 to "
         "4294967295.\n"},
    };
    for (const auto& c : cases) {
        type(app->layoutIdChooserTextfield, c.typed);
        app->endLayoutIdChooserWindow(&app->layoutIdChooserOKbutton);
        app->mainQueue.drain();
        // Only the last line is checked, since earlier cases leave their own refusals on the
        // console.
        EXPECT_EQ(env.consoleLines->lines().back(), (ConsoleLine{c.refusal, Color::Red}))
            << c.typed;
        EXPECT_TRUE(app->layoutIdChooserWindow.isSheetShown()) << c.typed;
        EXPECT_EQ(app->runState, RunState::WaitingForSheet) << c.typed;
    }
    type(app->layoutIdChooserTextfield, "11");
    confirmChooserAndFinishRun();
    EXPECT_EQ(app->_layoutChoosen, 11);
}

TEST_F(LayoutChooser, EndingTheEditFiltersTheChoosersField) {
    app->layoutIdChooserTextfield.setStringValue("-3 x7");
    app->controlTextDidEndEditing(app->layoutIdChooserTextfield);
    // The filter drops the minus sign, the space and the letter, leaving the digits "37".
    EXPECT_EQ(app->layoutIdChooserTextfield.stringValue(), "37");
}

TEST_F(LayoutChooser, ALaptopCodecRunsWithLayoutThreeWithoutTheChooser) {
    chooseCatalogueEntry("Laptops", "Conexant CX20588");
    app->create(&app->patchButton);
    ASSERT_TRUE(waitFor([this] { return app->runState == RunState::Idle; }));
    EXPECT_FALSE(app->layoutIdChooserWindow.isSheetShown());
    EXPECT_EQ(app->theSender, &app->patchButton);
    // Laptop codecs skip the chooser, and the run gets layout 3 while `theSender` is still the
    // patch button.
    EXPECT_EQ(app->_layoutChoosen, 3);
}

}  // namespace
