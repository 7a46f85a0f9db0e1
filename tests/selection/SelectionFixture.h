#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "support/TestEnvironment.h"

namespace qv::test {

// A controller started the way the program starts, on the shipped catalogue, with the menus
// filled; a user's world in temporary folders around it.
class SelectionTest : public ::testing::Test {
  protected:
    // A folder stands for the system's driver bundle: the runs these tests start get past the
    // check that a bundle is there and stop later, at its version.
    void SetUp() override {
        std::filesystem::create_directories(env.paths.systemDriverBundle);
        app = env.makeAppDelegate();
        app->applicationDidFinishLaunching();
        app->mainQueue.drain();
    }

    // Lets any run this test started end before the controller goes.
    void TearDown() override {
        app->mainQueue.drain();
        if (app->layoutIdChooserWindow.isSheetShown()) {
            app->endLayoutIdChooserWindow(&app->layoutIdChooserCancelButton);
        }
        EXPECT_TRUE(waitFor([this] { return app->runState == RunState::Idle; }));
    }

    // Runs main-queue blocks until the condition holds; false after the time-out.
    bool waitFor(const std::function<bool()>& done) {
        return app->mainQueue.runUntil(done, std::chrono::seconds(60));
    }

    // Waits for the layout chooser that a run opens; false when it does not open.
    bool chooserOpens() {
        return waitFor([this] { return app->layoutIdChooserWindow.isSheetShown(); });
    }

    // Confirms the open layout chooser as it stands and lets the run end.
    void confirmChooserAndFinishRun() {
        app->endLayoutIdChooserWindow(&app->layoutIdChooserOKbutton);
        ASSERT_TRUE(waitFor([this] { return app->runState == RunState::Idle; }));
    }

    // Selects, in the catalogue menu of the section, the first entry that patches the named
    // codec, the way a click would, and sends the menu's action. Fails when the shipped
    // catalogue has no such entry.
    void chooseCatalogueEntry(const std::string& section, const std::string& codecName) {
        PopUpButton& menu =
            section == "Desktops" ? app->codecsPopupDesktops : app->codecsPopupLaptops;
        const plist::Dictionary* entries = app->OstrelPlist.dict(section);
        ASSERT_NE(entries, nullptr) << section;
        const auto& titles = menu.itemTitles();
        for (int i = 1; i < static_cast<int>(titles.size()); ++i) {
            const plist::Dictionary* entry = entries->dict(titles[i]);
            const std::string* map = entry ? entry->string("codecs_map") : nullptr;
            if (map && *map == codecName) {
                menu.selectItemAtIndex(i);
                app->popupPressed(&menu);
                return;
            }
        }
        FAIL() << "no " << section << " entry patches " << codecName;
    }

    // Types a text into a field: the field takes it, then the delegate filters it.
    void type(TextField& field, const std::string& text) {
        field.setStringValue(text);
        app->controlTextDidChange(field);
    }

    // The console so far, after every queued line has arrived.
    std::vector<ConsoleLine> consoleLines() {
        app->mainQueue.drain();
        return env.consoleLines->lines();
    }

    TestEnvironment env;
    std::unique_ptr<AppDelegate> app;
};

}  // namespace qv::test
