// The manual-entry sheet: its opening, the codec ID filter, and every outcome of confirming.
#include <gtest/gtest.h>

#include <filesystem>

#include "selection/ManualEntry.h"
#include "selection/SelectionFixture.h"

namespace {

using qv::Color;
using qv::ConsoleLine;
using qv::test::SelectionTest;

// Each test starts where a drop leaves the controller: the dropped bundle is the run's driver and
// the manual-entry sheet is open.
class ManualEntry : public SelectionTest {
  protected:
    // The state after a drop: a dropped bundle is the run's driver, the sheet is open.
    void SetUp() override {
        SelectionTest::SetUp();
        // The bundle directory must exist for the dropped path to point at a real folder.
        std::filesystem::create_directories(droppedBundle);
        app->AppleHDApath = droppedBundle;
        app->showfullCodecsListWindow();
        app->mainQueue.drain();
    }

    void confirm(const std::string& entry) {
        app->fullCodecsListTextField.setStringValue(entry);
        app->endfullCodecsListWindow(&app->goButton);
    }

    const std::string droppedBundle = (env.root / "dropped/AppleHDA.kext").string();
};

TEST_F(ManualEntry, OpeningEmptiesTheMenusAndArmsTheImmediateStart) {
    // The sheet opened by `SetUp` is closed first, so a catalogue choice can be made before the
    // sheet is reopened.
    app->fullCodecsListWindow.endSheet();
    chooseCatalogueEntry("Laptops", "Conexant CX20588");
    app->showfullCodecsListWindow();
    // Reopening the sheet sets `startImmediately` and empties both catalogue menus, but the
    // desktop and laptop flags keep their values.
    EXPECT_TRUE(app->startImmediately);
    EXPECT_EQ(app->codecsPopupDesktops.indexOfSelectedItem(), 0);
    EXPECT_EQ(app->codecsPopupLaptops.indexOfSelectedItem(), 0);
    EXPECT_TRUE(app->isLaptop) << "the flags keep the last catalogue choice";
    app->mainQueue.drain();
    EXPECT_TRUE(app->fullCodecsListWindow.isSheetShown());
}

TEST_F(ManualEntry, TheFilterKeepsEightLowerCaseHexDigits) {
    auto& field = app->fullCodecsListTextField;
    // Filtering keeps hex digits only, in lower case, so the dash goes and "EC" becomes "ec".
    type(field, "10EC-0892");
    EXPECT_EQ(field.stringValue(), "10ec0892");
    // The field holds at most eight digits, so a ninth one is dropped.
    type(field, field.stringValue() + "5");
    EXPECT_EQ(field.stringValue(), "10ec0892") << "a ninth digit has no effect";
    // The form Linux shows codec IDs in: the prefix goes, as spaces and colons do.
    for (const std::string typed : {"0x10ec0892", "0X10EC0892", "0x10ec:0x0892", " 0x10ec0892"}) {
        type(field, typed);
        EXPECT_EQ(field.stringValue(), "10ec0892") << typed;
    }
    type(field, "0");
    // The "0x" typed here is taken as a prefix and removed, which leaves the field empty.
    type(field, "0x");
    EXPECT_EQ(field.stringValue(), "") << "typed key by key, the prefix leaves nothing behind";

    field.setStringValue("10EC-0892");
    // Ending the edit filters the layout chooser's field but not this one.
    app->controlTextDidEndEditing(field);
    EXPECT_EQ(field.stringValue(), "10EC-0892") << "ending the edit does not filter this field";
    type(app->hardwareDetectionInfoTextField, "Realtek 10ec:0892");
    EXPECT_EQ(app->hardwareDetectionInfoTextField.stringValue(), "Realtek 10ec:0892");
}

TEST_F(ManualEntry, EachRefusalIsOneRedLineAndTheSheetStaysOpenWithTheFiles) {
    struct Case {
        std::string entry;
        std::string line;
    };
    // The cases are: empty, seven digits, a non-hex "g", a zero vendor, a zero device, and all
    // zeros. The all-zero case gets the vendor message, so the vendor part is checked before the
    // device part.
    const Case cases[] = {
        {"",
         "You have not selected/entered any codec.\nType your codec ID (8 hex digits) or pick "
         "your codec from the list, then press Go: the files you gave are kept."},
        {"10ec089", "Entered codec has an invalid lenght, must be 8 gigits!"},
        {"10ec08g2", "Entered codec is invalid, please use only hex digits!"},
        {"0000abcd", "Vendor ID part (first 4 digits) is invalid, please type a valid one!"},
        {"10ec0000", "codec ID part (last 4 digits) is invalid, please type a valid one!"},
        {"00000000", "Vendor ID part (first 4 digits) is invalid, please type a valid one!"},
    };
    // The laptop choice gives the refusals a target and patch ID that they must leave unchanged.
    chooseCatalogueEntry("Laptops", "Conexant CX20588");
    for (const auto& c : cases) {
        app->showfullCodecsListWindow();
        app->mainQueue.drain();
        env.consoleLines->clear();
        confirm(c.entry);
        app->mainQueue.drain();
        EXPECT_EQ(consoleLines(), (std::vector<ConsoleLine>{{c.line + "\n", Color::Red}}))
            << c.entry;
        EXPECT_TRUE(app->fullCodecsListWindow.isSheetShown()) << c.entry;
        EXPECT_EQ(app->AppleHDApath, droppedBundle) << c.entry;
        EXPECT_EQ(app->target_id, "14F1506C") << c.entry;
        EXPECT_EQ(app->patch_id, "11d41984") << c.entry;
        EXPECT_EQ(app->runState, qv::RunState::Idle) << c.entry;
        EXPECT_TRUE(app->startImmediately) << c.entry;
    }
}

TEST_F(ManualEntry, AbortRestoresTheSystemDriverWhateverTheFieldHolds) {
    app->fullCodecsListTextField.setStringValue("10ec0887");
    // Abort ignores the field: it posts two lines, points the driver path back at the system
    // bundle and clears the target.
    app->endfullCodecsListWindow(&app->abortButton);
    EXPECT_EQ(consoleLines(),
              (std::vector<ConsoleLine>{
                  {"Patch run cancelled: nothing was written.\n", Color::White},
                  {"The next run patches " + env.paths.systemDriverBundle.string() +
                       " again: drop your files again to patch another AppleHDA.kext.\n",
                   Color::White}}));
    EXPECT_FALSE(app->fullCodecsListWindow.isSheetShown());
    EXPECT_EQ(app->AppleHDApath, env.paths.systemDriverBundle.string());
    EXPECT_EQ(app->target_id, std::nullopt);
    EXPECT_EQ(app->runState, qv::RunState::Idle);
}

TEST_F(ManualEntry, AnyOtherSenderOnlyClosesTheSheet) {
    app->fullCodecsListTextField.setStringValue("10ec0887");
    // Any sender other than Go or Abort closes the sheet silently and keeps the dropped driver
    // path.
    app->endfullCodecsListWindow(&app->patchButton);
    EXPECT_TRUE(consoleLines().empty());
    EXPECT_FALSE(app->fullCodecsListWindow.isSheetShown());
    EXPECT_EQ(app->AppleHDApath, droppedBundle);
    EXPECT_EQ(app->target_id, std::nullopt);
    EXPECT_EQ(app->runState, qv::RunState::Idle);
}

TEST_F(ManualEntry, ACodecWithTwoPatchCodecsStartsTheRunWhenItsSheetCloses) {
    // This ID has two patch codecs, so confirming opens the multiple-codec sheet in place of
    // starting the run.
    confirm("10ec0892");
    EXPECT_EQ(app->choosenCodec, "Realtek ALC892");
    EXPECT_EQ(app->target_id, "10ec0892");
    EXPECT_EQ(app->patch_id, "10ec0885");
    EXPECT_EQ(app->runState, qv::RunState::Idle) << "the run waits for the patch codec";
    app->mainQueue.drain();
    EXPECT_TRUE(app->multipleCodecsWindow.isSheetShown());
    EXPECT_FALSE(app->fullCodecsListWindow.isSheetShown());

    // Go on that sheet starts the run, because `startImmediately` was set when the manual sheet
    // opened. That flag is then cleared.
    app->endMultipleCodecsWindow(&app->goButton);
    EXPECT_FALSE(app->startImmediately);
    ASSERT_TRUE(chooserOpens());
    EXPECT_FALSE(app->multipleCodecsWindow.isSheetShown());
    EXPECT_EQ(app->theSender, &app->goButton);
    EXPECT_TRUE(app->layoutIdChooserTextfield.isEditable()) << "a manual run types its layout";
}

TEST_F(ManualEntry, AValidEntryStartsTheRunAtOnce) {
    struct Case {
        std::string entry;
        std::string choosenCodec;
        std::string target_id;
        std::string patch_id;
    };
    const Case cases[] = {
        {"10ec0887", "Realtek ALC887", "10ec0887", "11d4198b"},
        {"10EC0887", "Realtek ALC887", "10ec0887", "11d4198b"},
        {"10ec0221", "Unknown", "10ec0221", "11d41984"},
        // IDs the table writes with capitals are found and kept as written.
        {"14f1506c", "Conexant CX20588", "14F1506C", "11d41984"},
        {"14f1510f", "Conexant CX20752", "14f1510F", "11d41984"},
        {"14f1506e", "Conexant CX20672", "14f1506e", "11d4198b"},
        {"10ec0885", "ALC 885", "10ec0885", "10ec0885"},
    };
    for (const auto& c : cases) {
        confirm(c.entry);
        EXPECT_EQ(app->choosenCodec, c.choosenCodec) << c.entry;
        EXPECT_EQ(app->target_id, c.target_id) << c.entry;
        EXPECT_EQ(app->patch_id, c.patch_id) << c.entry;
        ASSERT_TRUE(chooserOpens()) << c.entry;
        EXPECT_EQ(app->theSender, &app->goButton) << c.entry;
        EXPECT_EQ(app->layoutIdChooserTextfield.stringValue(), "") << c.entry;
        // Setting the value directly skips the typing filter. The value 11 is accepted in typing
        // mode.
        app->layoutIdChooserTextfield.setStringValue("11");
        confirmChooserAndFinishRun();
        // The sheet is reopened so the next case's confirmation has an open sheet.
        app->showfullCodecsListWindow();
    }
}

TEST_F(ManualEntry, TheFullListEntryIsConfirmedLikeATypedOne) {
    const auto& titles = app->fullCodecsListPopup.itemTitles();
    app->fullCodecsListPopup.selectItemAtIndex(static_cast<int>(
        std::find(titles.begin(), titles.end(), "Realtek ALC898") - titles.begin()));
    // Picking from the list fills the field with the table's ID, and Go then confirms it as if it
    // had been typed.
    app->fullCodecsListPopupPressed(&app->fullCodecsListPopup);
    app->endfullCodecsListWindow(&app->goButton);
    EXPECT_EQ(app->choosenCodec, "Realtek ALC898");
    EXPECT_EQ(app->target_id, "10ec0899");
    EXPECT_EQ(app->patch_id, "11d4198b");
    EXPECT_TRUE(chooserOpens());
}

}  // namespace
