#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "samplebundle/SampleBundle.h"
#include "support/TestEnvironment.h"

namespace qv::test {

namespace fs = std::filesystem;

// Every item below a folder: files with their bytes, links with their targets, folders empty.
inline std::map<std::string, std::string> treeSnapshot(const fs::path& root) {
    std::map<std::string, std::string> items;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string relative = fs::relative(it->path(), root).string();
        if (it->is_symlink()) {
            items[relative] = "-> " + fs::read_symlink(it->path()).string();
        } else if (it->is_regular_file()) {
            auto bytes = files::readBytes(it->path());
            items[relative] = bytes ? std::string(bytes->begin(), bytes->end()) : "<unreadable>";
        } else {
            items[relative] = "<folder>";
        }
    }
    return items;
}

// True when expected appear in lines in this order, other lines between them allowed.
inline bool inOrder(const std::vector<ConsoleLine>& lines,
                    const std::vector<ConsoleLine>& expected) {
    auto at = lines.begin();
    for (const auto& line : expected) {
        at = std::find(at, lines.end(), line);
        if (at == lines.end()) {
            return false;
        }
        ++at;
    }
    return true;
}

inline std::string describe(const std::vector<ConsoleLine>& lines) {
    std::string text;
    for (const auto& l : lines) {
        text += std::string("[") + colorName(l.color) + "] " + l.text;
    }
    return text;
}

// A started controller, sample driver bundles, and a user who drives the controller's actions
// and answers its sheets.
struct PatchRunFixture : ::testing::Test {
    TestEnvironment env;
    std::unique_ptr<AppDelegate> app;
    bool chooserShown = false;

    void SetUp() override {
        app = env.makeAppDelegate();
        app->applicationDidFinishLaunching();
        app->mainQueue.drain();
    }

    // A small sample bundle; its version decides the resource format (2.4.1: compressed,
    // 2.2.5: plain).
    fs::path sampleBundle(const std::string& shortVersion, const std::string& folder = "source") {
        sample::BundleOptions options;
        options.shortVersion = shortVersion;
        options.bundleVersion = shortVersion + "fc1";
        const fs::path bundle = env.root / folder / "AppleHDA.kext";
        EXPECT_TRUE(files::createFolder(bundle.parent_path(), true).ok());
        EXPECT_TRUE(sample::writeBundle(bundle, options).ok());
        return bundle;
    }

    void drop(const std::vector<std::string>& paths) {
        app->prepareForDragOperation(paths);
        app->mainQueue.drain();
    }

    void choose(PopUpButton& menu, const std::string& name) {
        const auto& titles = menu.itemTitles();
        const auto it = std::find(titles.begin(), titles.end(), name);
        ASSERT_NE(it, titles.end()) << name << " is not in the catalogue";
        menu.selectItemAtIndex(static_cast<int>(it - titles.begin()));
        app->popupPressed(&menu);
        app->mainQueue.drain();
    }

    // Answers the chooser (with a layout typed or picked, or as it comes) until the run ends.
    void finishRun(std::optional<std::string> layout = std::nullopt) {
        for (;;) {
            ASSERT_TRUE(app->mainQueue.runUntil([this] {
                return app->layoutIdChooserWindow.isSheetShown() ||
                       app->multipleCodecsWindow.isSheetShown() || app->runState == RunState::Idle;
            }));
            if (app->multipleCodecsWindow.isSheetShown()) {
                app->endMultipleCodecsWindow(&app->moreThanOneCodecPopup);
            } else if (app->layoutIdChooserWindow.isSheetShown()) {
                chooserShown = true;
                if (layout && app->layoutIdChooserTextfield.isEditable()) {
                    app->layoutIdChooserTextfield.setStringValue(*layout);
                } else if (layout) {
                    const auto& titles = app->layoutIdPopup.itemTitles();
                    const auto it = std::find(titles.begin(), titles.end(), *layout);
                    ASSERT_NE(it, titles.end());
                    app->layoutIdPopup.selectItemAtIndex(static_cast<int>(it - titles.begin()));
                    app->layoutIdPopupPressed(&app->layoutIdPopup);
                }
                app->endLayoutIdChooserWindow(&app->layoutIdChooserOKbutton);
            } else {
                break;
            }
            app->mainQueue.drain();
        }
        app->mainQueue.drain();
    }

    // A codec ID typed into the manual entry that a complete resource drop opened.
    void enterCodecId(const std::string& codecId) {
        ASSERT_TRUE(app->fullCodecsListWindow.isSheetShown());
        app->fullCodecsListTextField.setStringValue(codecId);
        app->endfullCodecsListWindow(&app->goButton);
    }

    const std::vector<ConsoleLine>& lines() const { return env.consoleLines->lines(); }
    bool logged(const std::string& text) const {
        return std::any_of(lines().begin(), lines().end(),
                           [&](const ConsoleLine& l) { return l.text == text + "\n"; });
    }
    std::vector<ConsoleLine> redLines() const {
        std::vector<ConsoleLine> red;
        std::copy_if(lines().begin(), lines().end(), std::back_inserter(red),
                     [](const ConsoleLine& l) { return l.color == Color::Red; });
        return red;
    }

    // The line that follows the red ones when a run that had built outputs stops.
    ConsoleLine nothingWritten() const {
        return {"Nothing of this run was written to " + env.paths.outputRoot.string() + ".\n",
                Color::White};
    }

    fs::path versionFolder(const std::string& codecId, const std::string& version) const {
        return env.paths.outputRoot / codecId / version;
    }
};

}  // namespace qv::test
