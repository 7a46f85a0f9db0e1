// The enabler sheet, the audio information sheet and the two web pages.
#include <gtest/gtest.h>

#include <filesystem>

#include "selection/SelectionFixture.h"

namespace {

using qv::Color;
using qv::ConsoleLine;
using qv::test::SelectionTest;
using InfoSheets = SelectionTest;

TEST_F(InfoSheets, TheEnablerIsBuiltOnlyByTheGenerateButtonWithALayout) {
    struct Case {
        std::string typed;
        const qv::Control* button;
        bool builds;
    };
    const Case cases[] = {
        {"", &app->genEnablerButton, false},
        {"0", &app->genEnablerButton, false},
        {"28", &app->abortButton, false},
        {"2a8", &app->genEnablerButton, true},
    };
    for (const auto& c : cases) {
        app->DUVIdoveziTextField.setStringValue("old");
        app->showDUVIdoveziWindow(&app->infoButton);
        EXPECT_EQ(app->DUVIdoveziTextField.stringValue(), "") << "the sheet opens empty";
        app->mainQueue.drain();
        EXPECT_TRUE(app->DUVIdoveziWindow.isSheetShown());

        type(app->DUVIdoveziTextField, c.typed);
        app->endDUVIdoveziWindow(c.button);
        const auto lines = consoleLines();
        EXPECT_FALSE(app->DUVIdoveziWindow.isSheetShown()) << c.typed;
        if (c.builds) {
            EXPECT_EQ(lines,
                      (std::vector<ConsoleLine>{
                          {"\nDUVIdovezi.kext created with layout-id 28!\n", Color::Green}}));
        } else {
            EXPECT_TRUE(lines.empty()) << c.typed;
        }
    }
    EXPECT_EQ(app->runState, qv::RunState::Idle);
    EXPECT_EQ(app->target_id, std::nullopt);
}

TEST_F(InfoSheets, TheEnablerWaitsForARunUnderWay) {
    app->runState = qv::RunState::WaitingForSheet;
    app->showDUVIdoveziWindow(&app->infoButton);
    type(app->DUVIdoveziTextField, "28");
    app->endDUVIdoveziWindow(&app->genEnablerButton);
    EXPECT_EQ(consoleLines(),
              (std::vector<ConsoleLine>{
                  {"A patch run is already under way, wait for it to end.\n", Color::Red}}));
    EXPECT_FALSE(std::filesystem::exists(app->paths.outputRoot / "DUVIdovezi28"));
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
    EXPECT_EQ(app->HWInfotextView.string(), report);
}

TEST_F(InfoSheets, TheWebPagesAreTheProjectsOwn) {
    std::vector<std::string> opened;
    app->openURL = [&](const std::string& url) { opened.push_back(url); };
    app->visitBrisklot(nullptr);
    app->visitOstrel(nullptr);
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://codeberg.org/Ostrel/Quorvane",
                                        "https://codeberg.org/Ostrel/OstrelUpdates/issues"}));

    app->openURL = nullptr;
    app->visitBrisklot(nullptr);
    app->visitOstrel(nullptr);
}

}  // namespace
