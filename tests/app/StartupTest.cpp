/*
 * Tests the application's start-up as a whole: which catalogue file is chosen, the support folder,
 * the catalogue version, the codec menus, the fallbacks when files are unusable, the update check,
 * the missing-driver notice, clean-up at termination and widget styling. A fixture built on
 * TestEnvironment makes an AppDelegate whose launch work comes in two steps:
 * applicationDidFinishLaunching unpacks the catalogue at once, while menus and console lines only
 * appear once mainQueue is drained. For that reason most tests go through startUp, which does
 * both. Console output is read back from env.consoleLines, and the fallback tests count the red
 * lines in it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/AppDelegate.h"
#include "catalogue/CatalogueLoading.h"
#include "catalogue/QVUpdateCodecs.h"
#include "catalogue/SupportedCodecTable.h"
#include "support/CatalogueFiles.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"

namespace {

using namespace qv;

struct StartupTest : ::testing::Test {
    // Paths in env can be repointed between calls, and each startUp builds a new AppDelegate that
    // sees the current paths.
    test::TestEnvironment env;

    // The default version is 5; passing nullopt writes a catalogue with no version at all, which
    // start-up must read as version 0.
    void writeUpdatedCatalogue(std::optional<std::int64_t> version = 5) {
        test::writePlist(env.paths.updatedCatalogueFile(),
                         test::catalogueFile(test::smallCatalogue("Updated desktop"), version));
    }
    // The marker is an empty file, so only whether it exists can matter.
    void writeMarker() { std::ofstream(env.paths.noUpdateMarker()) << ""; }
    void writeFile(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps the bytes exactly as given, so "garbage" reaches the loader unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Start-up as the program runs it: the controller starts, then the main queue runs.
    std::unique_ptr<AppDelegate> startUp() {
        auto app = env.makeAppDelegate();
        app->applicationDidFinishLaunching();
        app->mainQueue.drain();
        return app;
    }

    // Keeps only the red console lines, so the fallback tests can count them without the yellow
    // notices.
    std::vector<ConsoleLine> redLines() const {
        std::vector<ConsoleLine> red;
        for (const auto& line : env.consoleLines->lines()) {
            if (line.color == Color::Red) {
                red.push_back(line);
            }
        }
        return red;
    }

    // Builds the menu start-up should produce: the section's keys sorted by
    // selection::menuOrderLess, with an empty title put first.
    static std::vector<std::string> menuOf(const plist::Dictionary& catalogue,
                                           const char* section) {
        std::vector<std::string> titles = catalogue.dict(section)->keys();
        std::sort(titles.begin(), titles.end(), selection::menuOrderLess);
        // This blank first item is why a catalogue that loads nothing still gives the one-item
        // menu {""}.
        titles.insert(titles.begin(), "");
        return titles;
    }
};

TEST_F(StartupTest, TheMarkerDecidesOnlyWhenAnUpdatedCatalogueExists) {
    struct Case {
        bool updated, marker;
        bool expectUpdated;
    };
    // An updated catalogue on its own is used. A marker beside it sends start-up back to the
    // resource catalogue. A marker with no updated file changes nothing.
    for (Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, true, false},
                   Case{false, false, false}}) {
        // Both files are removed first so that files written by one case do not carry over into
        // the next.
        std::filesystem::remove(env.paths.updatedCatalogueFile());
        std::filesystem::remove(env.paths.noUpdateMarker());
        if (c.updated) {
            writeUpdatedCatalogue();
        }
        if (c.marker) {
            writeMarker();
        }
        EXPECT_EQ(
            catalogue::chooseCatalogueFile(env.paths),
            c.expectUpdated ? env.paths.updatedCatalogueFile() : env.paths.resourceCatalogueFile())
            << "updated " << c.updated << ", marker " << c.marker;
        auto app = startUp();
        EXPECT_EQ(app->OstrelPlist.dict("Desktops")->contains("Updated desktop"), c.expectUpdated);
        // The small updated catalogue has one desktop, so a size of 2 means the blank item plus
        // that desktop. The check relies on the shipped catalogue giving some other count.
        EXPECT_EQ(app->codecsPopupDesktops.itemTitles().size() == 2, c.expectUpdated);
        EXPECT_TRUE(redLines().empty());
    }
}

TEST_F(StartupTest, CreatesTheSupportFolderWithItsDataFolderAndSetsTheDriverPath) {
    ASSERT_FALSE(std::filesystem::exists(env.paths.supportFolder));
    auto app = startUp();
    EXPECT_TRUE(std::filesystem::is_directory(env.paths.supportFolder));
    EXPECT_EQ(app->AppleHDApath, env.paths.systemDriverBundle.string());

    // A fresh account may have no ~/.local/share yet.
    env.paths.supportFolder = env.paths.home / ".local/share/Quorvane";
    auto fresh = startUp();
    EXPECT_TRUE(std::filesystem::is_directory(env.paths.supportFolder));

    // A folder that cannot be made does not stop start-up.
    std::filesystem::path file = env.paths.home / "a file";
    std::ofstream(file) << "x";
    // The folder lies under a regular file, so creating it must fail.
    env.paths.supportFolder = file / "Quorvane";
    auto blocked = startUp();
    EXPECT_FALSE(std::filesystem::exists(env.paths.supportFolder));
    EXPECT_FALSE(blocked->OstrelPlist.empty()) << "start-up goes on with the shipped catalogue";
}

TEST_F(StartupTest, VersionComesFromTheCatalogueFileAndIsZeroWhenMissing) {
    writeUpdatedCatalogue(9);
    EXPECT_EQ(startUp()->catalogueVersion, 9);
    writeUpdatedCatalogue(std::nullopt);
    EXPECT_EQ(startUp()->catalogueVersion, 0);
}

TEST_F(StartupTest, MenusListTheShippedCatalogueAndTheWholeCodecTableInMenuOrder) {
    auto app = startUp();
    Result<plist::Dictionary> shipped = catalogue::loadCatalogue(env.paths.resourceCatalogueFile());
    ASSERT_TRUE(shipped) << shipped.error();
    EXPECT_EQ(app->OstrelPlist, *shipped);
    EXPECT_GT(app->catalogueVersion, 0);

    EXPECT_EQ(app->codecsPopupDesktops.itemTitles(), menuOf(*shipped, "Desktops"));
    EXPECT_EQ(app->codecsPopupLaptops.itemTitles(), menuOf(*shipped, "Laptops"));
    const auto& full = app->fullCodecsListPopup.itemTitles();
    // The full list holds 60 items, blank first. It keeps this size even when no catalogue loads,
    // so this list is filled from the codec table and not from the catalogue.
    ASSERT_EQ(full.size(), 60u);
    EXPECT_EQ(std::vector<std::string>(full.begin(), full.begin() + 5),
              (std::vector<std::string>{"", "ADI 1984", "ADI 1988B", "ADI AD2000B", "ALC 885"}));
    const auto& desktops = app->codecsPopupDesktops.itemTitles();
    EXPECT_LT(std::find(desktops.begin(), desktops.end(), "Realtek ALC1150"),
              std::find(desktops.begin(), desktops.end(), "Realtek ALC861"));

    // Only the two catalogue menus get the dark style with white titles and the blank item
    // selected; the full codec list stays unstyled.
    for (const PopUpButton* styled : {&app->codecsPopupDesktops, &app->codecsPopupLaptops}) {
        EXPECT_TRUE(styled->isMenuDark());
        EXPECT_EQ(styled->itemTitleColor(), Color::White);
        EXPECT_EQ(styled->indexOfSelectedItem(), 0);
    }
    EXPECT_FALSE(app->fullCodecsListPopup.isMenuDark());
    EXPECT_TRUE(env.consoleLines->lines().empty()) << "start-up writes nothing when all is well";
}

TEST_F(StartupTest, MenusAreFilledOnlyWhenTheMainQueueRuns) {
    auto app = env.makeAppDelegate();
    app->applicationDidFinishLaunching();
    // Before the main queue runs, the menus are still empty even though the catalogue is already
    // in memory.
    EXPECT_EQ(app->codecsPopupDesktops.numberOfItems(), 0);
    EXPECT_FALSE(app->OstrelPlist.empty()) << "the catalogue is unpacked before start-up returns";
    app->mainQueue.drain();
    EXPECT_GT(app->codecsPopupDesktops.numberOfItems(), 1);
}

TEST_F(StartupTest, AnUnusableUpdatedCatalogueFallsBackToTheShippedOneWithARedLine) {
    // Each case writes a different unusable updated file, from bytes that are not a property list
    // to a root that is not a dictionary.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"not a property list", [&] { writeFile(env.paths.updatedCatalogueFile(), "garbage"); }},
        {"no Support",
         [&] {
             test::writePlist(env.paths.updatedCatalogueFile(), plist::Dictionary{{"version", 99}});
         }},
        {"Support does not inflate",
         [&] {
             test::writePlist(
                 env.paths.updatedCatalogueFile(),
                 plist::Dictionary{{"version", 99}, {"Support", plist::Data{1, 2, 3}}});
         }},
        {"root is an array",
         [&] {
             test::writePlist(env.paths.updatedCatalogueFile(), plist::Array{1, 2});
         }},
    };
    Result<plist::Dictionary> shipped = catalogue::loadCatalogue(env.paths.resourceCatalogueFile());
    ASSERT_TRUE(shipped);
    for (const auto& [name, write] : cases) {
        // Cleared for each case so that redLines sees only this case's message.
        env.consoleLines->clear();
        write();
        auto app = startUp();
        EXPECT_EQ(app->OstrelPlist, *shipped) << name;
        // The version must come from the shipped file as well, not from the rejected file's 99.
        EXPECT_GT(app->catalogueVersion, 0) << "the version is the shipped catalogue's: " << name;
        ASSERT_EQ(redLines().size(), 1u) << name;
        EXPECT_NE(redLines()[0].text.find(env.paths.updatedCatalogueFile().string()),
                  std::string::npos);
        EXPECT_NE(redLines()[0].text.find("using the shipped catalogue instead"),
                  std::string::npos);
        EXPECT_EQ(app->codecsPopupDesktops.itemTitles(), menuOf(*shipped, "Desktops")) << name;
    }
}

TEST_F(StartupTest, WhenNoCatalogueLoadsTheMenusAreEmptyAndStartUpGoesOn) {
    // Points resources at a new folder so that writing garbage there leaves the environment's real
    // shipped catalogue untouched.
    env.paths.resourcesFolder = env.root / "resources";
    writeFile(env.paths.resourceCatalogueFile(), "garbage");
    // The updated file has a version but no Support, so it fails too. This gives two red lines,
    // the updated file's first and the shipped one's second.
    test::writePlist(env.paths.updatedCatalogueFile(), plist::Dictionary{{"version", 4}});

    auto app = startUp();
    ASSERT_EQ(redLines().size(), 2u);
    EXPECT_NE(redLines()[1].text.find("The shipped patch catalogue"), std::string::npos);
    EXPECT_NE(redLines()[1].text.find("the codec menus stay empty"), std::string::npos);
    EXPECT_TRUE(app->OstrelPlist.empty());
    EXPECT_EQ(app->catalogueVersion, 0);
    EXPECT_EQ(app->codecsPopupDesktops.itemTitles(), std::vector<std::string>{""});
    EXPECT_EQ(app->codecsPopupLaptops.itemTitles(), std::vector<std::string>{""});
    EXPECT_EQ(app->fullCodecsListPopup.numberOfItems(), 60);
    EXPECT_EQ(app->AppleHDApath, env.paths.systemDriverBundle.string());

    // With no updated file, only the shipped catalogue's failure is reported.
    std::filesystem::remove(env.paths.updatedCatalogueFile());
    env.consoleLines->clear();
    startUp();
    EXPECT_EQ(redLines().size(), 1u) << "the shipped catalogue was the chosen one";
}

TEST_F(StartupTest, TheUpdateCheckInstallsANewerCatalogueForTheNextStartOnly) {
    test::LoopbackHttpServer server;
    plist::Dictionary manifest =
        test::catalogueFile(test::smallCatalogue("From the manifest"), 1000);
    server.serve("/Ostrel/OstrelUpdates/raw/master/OstrelUpdates.plist",
                 {200, test::plistText(manifest)});
    // The marker keeps this launch on the shipped catalogue; removing it later lets the next
    // launch pick up the installed file.
    writeMarker();

    auto app = env.makeAppDelegate();
    app->checkForUpdates = true;
    app->updateURL = server.url("/Ostrel/OstrelUpdates/raw/master/OstrelUpdates.plist");
    app->applicationDidFinishLaunching();
    // The download runs on globalQueue. Waiting for it and then draining the main queue means its
    // results, such as the console line, are in place before the checks.
    app->globalQueue.waitIdle();
    app->mainQueue.drain();

    EXPECT_EQ(server.requestCount(), 1);
    // The running app keeps the catalogue it loaded at launch; the downloaded one is only written
    // to disk for later.
    EXPECT_FALSE(app->OstrelPlist.dict("Desktops")->contains("From the manifest"));
    Result<plist::Dictionary> installed = plist::readDictionary(env.paths.updatedCatalogueFile());
    ASSERT_TRUE(installed) << installed.error();
    // The installed file must equal the served manifest entry for entry, version included.
    EXPECT_EQ(*installed, manifest);
    ASSERT_EQ(env.consoleLines->lines().size(), 1u);
    EXPECT_EQ(env.consoleLines->lines()[0],
              (ConsoleLine{std::string(QVUpdateCodecs::kUpdatedLine) + "\n", Color::Yellow}));

    std::filesystem::remove(env.paths.noUpdateMarker());
    EXPECT_TRUE(startUp()->OstrelPlist.dict("Desktops")->contains("From the manifest"));
}

TEST_F(StartupTest, AMissingSystemDriverBundleIsAnnouncedOnceInYellow) {
    auto app = env.makeAppDelegate();
    app->announceMissingSystemDriverBundle();
    app->mainQueue.drain();
    EXPECT_EQ(env.consoleLines->lines(),
              (std::vector<qv::ConsoleLine>{
                  {"No AppleHDA.kext at " + env.paths.systemDriverBundle.string() +
                       " on this machine: drop your vanilla AppleHDA.kext onto this window (or "
                       "open it from the File menu) before you patch.\n",
                   qv::Color::Yellow}}));

    // A bundle of the user's in use already (named on the command line): nothing to announce.
    env.consoleLines->clear();
    // A bundle that exists at a path other than the system one counts as one already in use, so
    // nothing is announced.
    app->AppleHDApath = (env.root / "mine/AppleHDA.kext").string();
    std::filesystem::create_directories(app->AppleHDApath);
    app->announceMissingSystemDriverBundle();
    app->mainQueue.drain();
    EXPECT_TRUE(env.consoleLines->lines().empty());

    app->AppleHDApath = env.paths.systemDriverBundle.string();
    // Once the system bundle exists as well, nothing is announced for it either.
    std::filesystem::create_directories(env.paths.systemDriverBundle);
    app->announceMissingSystemDriverBundle();
    app->mainQueue.drain();
    EXPECT_TRUE(env.consoleLines->lines().empty());
}

TEST_F(StartupTest, TerminationRemovesTheWorkingCopy) {
    auto app = env.makeAppDelegate();
    EXPECT_TRUE(app->applicationShouldTerminateAfterLastWindowClosed());
    // A working copy is created under workArea so that termination has something to remove.
    std::filesystem::create_directories(env.paths.workArea / "AppleHDA.kext/Contents");
    app->applicationWillTerminate();
    EXPECT_FALSE(std::filesystem::exists(env.paths.workArea / "AppleHDA.kext"));
}

TEST_F(StartupTest, StylingAtLoadAndTheStylingHelpers) {
    auto app = env.makeAppDelegate();
    // Styling is applied at load, without a launch: the patch button's title turns white.
    app->awakeFromNib();
    EXPECT_EQ(app->patchButton.titleColor(), Color::White);
    app->button_setTextColor(app->goButton, Color::Red);
    EXPECT_EQ(app->goButton.titleColor(), Color::Red);
    // The same helper gives the layout popup the dark menu with white titles that start-up gives
    // the codec menus.
    app->CustomizepopupButton(app->layoutIdPopup);
    EXPECT_TRUE(app->layoutIdPopup.isMenuDark());
    EXPECT_EQ(app->layoutIdPopup.itemTitleColor(), Color::White);
}

}  // namespace
