// The enabler sheet, the audio information sheet and the two web pages.
#include <gtest/gtest.h>

#include <filesystem>

#include "selection/SelectionFixture.h"

namespace {

using qv::Color;
using qv::ConsoleLine;
using qv::test::SelectionTest;
using InfoSheets = SelectionTest;

TEST_F(InfoSheets, TheEnablerIsBuiltOnlyByTheGenerateButtonWithALayoutId) {
    // This shared tail follows the quoted text in each refusal for a value that is not a layout
    // ID.
    const std::string range = "a layout id is a whole number from 1 to 4294967295.\n";
    struct Case {
        std::string typed;
        const qv::Control* button;
        std::vector<ConsoleLine> lines;
        bool staysOpen;
    };
    // The refusal cases are: empty, zero, a non-digit, 2^32 + 1 (one past the 32-bit range) and a
    // negative number. They are followed by a valid ID sent by the abort button, which closes
    // without building, and by the same ID sent by the generate button, which is the only case
    // that builds.
    const Case cases[] = {
        {"",
         &app->genEnablerButton,
         {{"Type the layout id to build the enabler kext for: a whole number from 1 to "
           "4294967295.\n",
           Color::Red}},
         true},
        {"0", &app->genEnablerButton, {{"\"0\" is not a layout id: " + range, Color::Red}}, true},
        {"2a8",
         &app->genEnablerButton,
         {{"\"2a8\" is not a layout id: " + range, Color::Red}},
         true},
        {"4294967297",
         &app->genEnablerButton,
         {{"\"4294967297\" is not a layout id: " + range, Color::Red}},
         true},
        {"-3", &app->genEnablerButton, {{"\"-3\" is not a layout id: " + range, Color::Red}}, true},
        {"28", &app->abortButton, {}, false},
        {"28",
         &app->genEnablerButton,
         {{"\nDUVIdovezi.kext created with layout-id 28!\n", Color::Green},
          {"Written to " + (app->paths.outputRoot / "DUVIdovezi28/DUVIdovezi.kext").string() + "\n",
           Color::White}},
         false},
    };
    for (const auto& c : cases) {
        // The field is given "old" first, so the next check proves that opening the sheet clears
        // it.
        app->DUVIdoveziTextField.setStringValue("old");
        app->showDUVIdoveziWindow(&app->infoButton);
        EXPECT_EQ(app->DUVIdoveziTextField.stringValue(), "") << "the sheet opens empty";
        app->mainQueue.drain();
        EXPECT_TRUE(app->DUVIdoveziWindow.isSheetShown());

        // Typed text is kept as it is, so "2a8" and "-3" reach the check on confirming.
        type(app->DUVIdoveziTextField, c.typed);
        EXPECT_EQ(app->DUVIdoveziTextField.stringValue(), c.typed) << "typing is kept as typed";
        // Earlier output is cleared, so only this case's lines are compared.
        env.consoleLines->clear();
        app->endDUVIdoveziWindow(c.button);
        EXPECT_EQ(consoleLines(), c.lines) << c.typed;
        EXPECT_EQ(app->DUVIdoveziWindow.isSheetShown(), c.staysOpen) << c.typed;
        // Ending with a null sender closes any sheet left open by a refusal, so every loop starts
        // from a closed sheet.
        app->endDUVIdoveziWindow(nullptr);
        app->mainQueue.drain();
    }
    // Only the "28" case sent by the generate button leaves an output folder.
    EXPECT_TRUE(std::filesystem::exists(app->paths.outputRoot / "DUVIdovezi28"));
    EXPECT_EQ(app->runState, qv::RunState::Idle);
    // Building the enabler starts no patch run and sets no target codec.
    EXPECT_EQ(app->target_id, std::nullopt);
}

TEST_F(InfoSheets, TheEnablerWaitsForARunUnderWay) {
    // A run state that is not Idle blocks the enabler, just as it blocks a second patch run.
    app->runState = qv::RunState::WaitingForSheet;
    app->showDUVIdoveziWindow(&app->infoButton);
    type(app->DUVIdoveziTextField, "28");
    app->endDUVIdoveziWindow(&app->genEnablerButton);
    EXPECT_EQ(consoleLines(),
              (std::vector<ConsoleLine>{
                  {"A patch run is already under way, wait for it to end.\n", Color::Red}}));
    EXPECT_FALSE(std::filesystem::exists(app->paths.outputRoot / "DUVIdovezi28"));
    // The state was forced by hand at the start, so it is put back by hand here.
    app->runState = qv::RunState::Idle;
}

TEST_F(InfoSheets, TheAudioInformationSheetShowsTheReportUnchanged) {
    const std::string report = app->HWInfotextView.string();
    app->showAudioInfoWindow(nullptr);
    app->mainQueue.drain();
    EXPECT_TRUE(app->AudioInfoWindow.isSheetShown());
    app->endAudioInfoWindow(nullptr);
    app->mainQueue.drain();
    EXPECT_FALSE(app->AudioInfoWindow.isSheetShown());
    // Showing and closing the sheet leaves the report text exactly as it was.
    EXPECT_EQ(app->HWInfotextView.string(), report);
}

TEST_F(InfoSheets, TheWebPagesAreTheProjectsOwn) {
    std::vector<std::string> opened;
    // This hook stands in for opening a browser and records each page asked for, in order.
    app->openURL = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    app->visitBrisklot(nullptr);
    app->visitOstrel(nullptr);
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://codeberg.org/Ostrel/Quorvane",
                                        "https://codeberg.org/Ostrel/OstrelUpdates/issues"}));

    // A hook that returns false and a null hook both end in the same fallback line, which names
    // the page. The lines follow the order of the two calls.
    app->openURL = [](const std::string&) { return false; };
    app->visitOstrel(nullptr);
    app->openURL = nullptr;
    app->visitBrisklot(nullptr);
    EXPECT_EQ(consoleLines(),
              (std::vector<ConsoleLine>{{"No web browser could be opened: the page is "
                                         "https://codeberg.org/Ostrel/OstrelUpdates/issues\n",
                                         Color::White},
                                        {"No web browser could be opened: the page is "
                                         "https://codeberg.org/Ostrel/Quorvane\n",
                                         Color::White}}));
}

}  // namespace
