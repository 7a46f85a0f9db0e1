/*
 * Tests how dropped paths are sorted into kinds and how the controller answers a drop: which
 * console lines it writes, in what order and colour, and which controller state changes (driver
 * bundle path, Clover or OpenCore configuration, custom resource files, manual entry sheet). The
 * Drop fixture writes property lists under env.root/drop and returns only the lines a single drop
 * added. It drains the main queue first, so output queued by the drop is included. classifyDrop,
 * missingExecutableProblem, droppedKindOf and defaultLayoutOf are also called directly, without a
 * controller.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "output/DriverBundleCheck.h"
#include "output/DroppedFiles.h"
#include "platform/Files.h"
#include "plist/Codec.h"
#include "support/TemporaryFolder.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using qv::Color;
using qv::ConsoleLine;
using qv::output::DroppedKind;
using qv::plist::Dictionary;

// The refusal of an incomplete resource drop, naming what it lacks; the last line is for a drop
// without a driver bundle.
std::string refusal(const std::string& lacking, bool bundleGiven) {
    // The lacking list is joined as given, so each item must carry its own leading newline, e.g.
    // "\n- Info.plist patched for ...". The extra drag advice is added only when bundleGiven is
    // false.
    return "Sorry but In order to patch your AppleHDA.kext you must also provide these files:\n" +
           lacking +
           "\n\nIf you don't have these files select one among those available patched by "
           "Ostrel." +
           (bundleGiven ? ""
                        : "\nIf your AppleHDA.kext in /S/L/E is already patched, you have to find "
                          "an original one and drag it to this window (only AppleHDA.kext and no "
                          "other files)") +
           "\n";
}

// `what` is the label the controller prints, which need not be the file's name: a Platforms.xml is
// printed as "Platform.xml", and a config-backup.plist as "config.plist".
std::string used(const std::string& what, const std::string& path) {
    return "get user " + what + " at " + path + ",\nthat will be used!\n";
}

TEST(DroppedFiles, KindIsTakenFromTheNameExactly) {
    const struct {
        const char* path;
        DroppedKind kind;
    } cases[] = {{"/a/AppleHDA.kext", DroppedKind::DriverBundle},
                 {"/a/applehda.kext", DroppedKind::Other},
                 {"/a/config.plist", DroppedKind::Configuration},
                 {"/a/Platforms.xml", DroppedKind::PlatformFile},
                 {"/a/Platforms.xml.zlib", DroppedKind::Other},
                 {"/a/Info.plist", DroppedKind::HardwareConfigFile},
                 {"/a/layout3.xml", DroppedKind::LayoutFile},
                 {"/a/layout.xml", DroppedKind::LayoutFile},
                 {"/a/layout12.xml", DroppedKind::LayoutFile},
                 {"/a/Layout3.xml", DroppedKind::Other},
                 {"/a/layout3.XML", DroppedKind::Other},
                 {"/a/layout3.xml.zlib", DroppedKind::Other},
                 {"/a/mylayout3.xml", DroppedKind::Other}};
    for (const auto& c : cases) {
        // Streaming the path names the failing case in the report.
        EXPECT_EQ(qv::output::droppedKind(c.path), c.kind) << c.path;
    }
}

// Drops onto the controller, with files made in a temporary folder.
struct Drop : ::testing::Test {
    // Each test gets its own environment, so console lines and files never carry over between
    // tests.
    qv::test::TestEnvironment env;
    // Declared after env, so env is fully built before the controller is made from it.
    std::unique_ptr<AppDelegate> app = env.makeAppDelegate();

    // Creates the parent folders, then writes the content as a property list; the default is an
    // empty dictionary. EXPECT rather than ASSERT is used because the method returns a value.
    std::string file(const std::string& relative, const qv::plist::Value& content = Dictionary{}) {
        const fs::path path = env.root / "drop" / relative;
        EXPECT_TRUE(qv::files::createFolder(path.parent_path(), true).ok());
        EXPECT_TRUE(qv::plist::writeFile(path, content).ok());
        return path.string();
    }
    // The lines the drop said; the console keeps those before it.
    std::vector<ConsoleLine> drop(const std::vector<std::string>& paths) {
        // Records how many lines were already there, so lines from earlier drops or appends are
        // left out of the result.
        const std::size_t before = env.consoleLines->lines().size();
        EXPECT_TRUE(app->prepareForDragOperation(paths));
        // The drop's console output goes through the main queue; without draining it, the slice
        // below would miss those lines.
        app->mainQueue.drain();
        const auto& lines = env.consoleLines->lines();
        // Copies only the lines after the recorded count; the cast is needed for iterator
        // arithmetic.
        return {lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()};
    }
};

TEST_F(Drop, DriverBundleAloneIsReadyToBePatched) {
    // Drained before the drop, so this line counts as "before" and is not part of drop's result.
    app->console.appendText("an earlier line");
    app->mainQueue.drain();
    const std::string bundle = (env.root / "AppleHDA.kext").string();
    EXPECT_EQ(
        drop({bundle}),
        (std::vector<ConsoleLine>{
            {"Scanning dragged files..\n", Color::Green},
            {bundle + " ready to be patched, please choose a default codec..\n", Color::White}}));
    // appendText adds a newline and, with no colour given, writes green.
    EXPECT_EQ(env.consoleLines->lines().front(), (ConsoleLine{"an earlier line\n", Color::Green}))
        << "a drop keeps the console's earlier lines";
    EXPECT_EQ(app->AppleHDApath, bundle);
    // A driver bundle on its own does not open the manual entry sheet.
    EXPECT_FALSE(app->fullCodecsListWindow.isSheetShown());
}

// A bundle as macOS 13 and later keep it, without its executable, is not said to be ready: the
// drop says why it cannot be patched, alone or with other files, in both front ends' words.
TEST(DroppedFiles, ABundleWithoutItsExecutableIsNotReady) {
    qv::test::TemporaryFolder folder;
    const fs::path bundle = folder / "AppleHDA.kext";
    // Only Contents and Info.plist are made; Contents/MacOS is left out on purpose.
    fs::create_directories(bundle / "Contents");
    ASSERT_TRUE(qv::plist::writeFile(bundle / "Contents/Info.plist",
                                     Dictionary{{"CFBundleExecutable", "AppleHDA"}}));
    const fs::path config = folder / "config.plist";
    ASSERT_TRUE(qv::plist::writeFile(config, Dictionary{{"GUI", Dictionary{}}}));
    // The bundle is dropped alone and together with a valid configuration; both must report the
    // missing executable.
    for (const auto& drop : {std::vector<std::string>{bundle.string()},
                             std::vector<std::string>{bundle.string(), config.string()}}) {
        for (auto frontEnd : {qv::output::FrontEnd::Window, qv::output::FrontEnd::Terminal}) {
            // The system bundle path under the temporary folder is never created.
            const auto outcome = qv::output::classifyDrop(drop, folder / "System.kext", frontEnd);
            ASSERT_FALSE(outcome.lines.empty());
            // The first line is exactly missingExecutableProblem's text, for both front ends.
            EXPECT_EQ(outcome.lines.front().text, *qv::output::missingExecutableProblem(bundle));
            EXPECT_EQ(outcome.lines.front().color, Color::Yellow);
            EXPECT_TRUE(outcome.lines.front().text.starts_with(
                bundle.string() + " has no executable (Contents/MacOS/AppleHDA)"));
        }
    }
    // Once the executable named by CFBundleExecutable exists, the problem is gone.
    fs::create_directories(bundle / "Contents/MacOS");
    std::ofstream(bundle / "Contents/MacOS/AppleHDA") << "code";
    EXPECT_EQ(qv::output::missingExecutableProblem(bundle), std::nullopt);
}

// A dropped configuration comes with its file's format, so that its merge keeps it.
TEST(DroppedFiles, AConfigurationComesWithItsFormat) {
    qv::test::TemporaryFolder folder;
    const struct {
        Dictionary content;
        qv::plist::Format format;
        bool openCore;
    } cases[] = {{Dictionary{{"GUI", Dictionary{}}}, qv::plist::Format::Binary, false},
                 {Dictionary{{"Kernel", Dictionary{}}}, qv::plist::Format::Binary, true},
                 {Dictionary{{"Kernel", Dictionary{}}}, qv::plist::Format::Xml, true}};
    // The same path is rewritten for each case, in that case's format.
    for (const auto& c : cases) {
        const fs::path config = folder / "config.plist";
        ASSERT_TRUE(qv::plist::writeFile(config, c.content, c.format));
        const auto outcome = qv::output::classifyDrop({config.string()}, folder / "AppleHDA.kext");
        EXPECT_EQ(outcome.configurationFormat, c.format);
        // A Kernel section marks an OpenCore configuration and a GUI section marks the other kind.
        // Exactly one of the two optionals is set for each case.
        EXPECT_EQ(outcome.openCoreConfig.has_value(), c.openCore);
        EXPECT_EQ(outcome.bootLoaderConfig.has_value(), !c.openCore);
    }
}

TEST_F(Drop, ConfigurationNeedsOneOfTheKnownSections) {
    const struct {
        qv::plist::Value content;
        bool accepted;
    } cases[] = {{Dictionary{{"GUI", Dictionary{}}}, true},
                 {Dictionary{{"SystemParameters", "anything"}}, true},
                 {Dictionary{{"Theme", "x"}}, false},
                 {qv::plist::Array{"GUI"}, false}};
    for (const auto& c : cases) {
        // Resets the controller's configuration state before each case; otherwise a case accepted
        // earlier would still count as in use when a later case is refused.
        app->isCloverConfig = false;
        app->CloverConfig.reset();
        app->cloverConfigPath.reset();
        const std::string config = file("config.plist", c.content);
        const auto lines = drop({config});
        // An accepted drop gives the scanning line and the "used" line. A refused one adds a third
        // line, saying that no configuration is in use.
        ASSERT_EQ(lines.size(), c.accepted ? 2u : 3u);
        // The array root is refused even though it holds "GUI" as an element: the root must be a
        // dictionary with a known key. The SystemParameters case shows that a key's value type is
        // not checked.
        if (!c.accepted) {
            EXPECT_EQ(lines[2],
                      (ConsoleLine{"No configuration of yours is in use.\n", Color::White}));
        }
        EXPECT_EQ(app->isCloverConfig, c.accepted);
        EXPECT_EQ(app->CloverConfig.has_value(), c.accepted);
        // The refusal text is compared verbatim, spelling included.
        const ConsoleLine expected =
            c.accepted ? ConsoleLine{used("config.plist", config), Color::White}
                       : ConsoleLine{"refusing " + config +
                                         ",\nbecause appear to be an invalid config.pist!\n",
                                     Color::Red};
        EXPECT_EQ(lines[1], expected);
    }
}

TEST_F(Drop, OpenCoreConfigurationIsToldFromACloverOneAndKeptByTheNextDrop) {
    // ACPI, Kernel and Misc together make this an OpenCore configuration; it is placed under
    // EFI/OC.
    const std::string config =
        file("EFI/OC/config.plist",
             Dictionary{{"ACPI", Dictionary{}}, {"Kernel", Dictionary{}}, {"Misc", Dictionary{}}});
    const auto lines = drop({config});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], (ConsoleLine{used("OpenCore config.plist", config), Color::White}));
    // An OpenCore configuration does not set the Clover flag.
    EXPECT_FALSE(app->isCloverConfig);
    ASSERT_TRUE(app->OpenCoreConfig);
    EXPECT_TRUE(app->OpenCoreConfig->contains("Kernel"));
    const std::string bundle = (env.root / "AppleHDA.kext").string();
    // Dropping a bundle afterwards must not clear the OpenCore configuration.
    drop({bundle});
    EXPECT_TRUE(app->OpenCoreConfig) << "opened before or after the driver bundle, it is kept";
    EXPECT_EQ(app->AppleHDApath, bundle);
}

TEST_F(Drop, UnreadableConfigurationIsRefusedAndLeftAsItIs) {
    const fs::path config = env.root / "drop/config.plist";
    // Truncated XML: the dictionary and plist elements are never closed.
    const std::string text = "<plist><dict><key>GUI</key>";
    ASSERT_TRUE(qv::files::createFolder(config.parent_path(), true).ok());
    // Written as raw text, because writeFile would produce a valid property list.
    ASSERT_TRUE(qv::files::writeTextAtomically(config, text).ok());
    const auto lines = drop({config.string()});
    ASSERT_EQ(lines.size(), 3u);
    // The error names the file and where parsing failed; only the start is compared.
    EXPECT_TRUE(lines[1].text.starts_with(config.string() + " is a damaged property list (line 1 "))
        << lines[1].text;
    EXPECT_EQ(lines[1].color, Color::Red);
    EXPECT_EQ(lines[2], (ConsoleLine{"No configuration of yours is in use.\n", Color::White}));
    EXPECT_FALSE(app->isCloverConfig);
    // The refused file's bytes are unchanged; the drop never rewrites it.
    EXPECT_EQ(*qv::files::readBytes(config), qv::plist::Data(text.begin(), text.end()));
}

TEST_F(Drop, AConfigurationIsKeptUntilAnotherTakesItsPlace) {
    const std::string first = file("config.plist", Dictionary{{"ACPI", Dictionary{}}});
    drop({first});
    // A later bundle drop leaves the configuration already in use.
    drop({(env.root / "AppleHDA.kext").string()});
    ASSERT_TRUE(app->isCloverConfig);
    EXPECT_TRUE(app->CloverConfig->contains("ACPI"));
    const std::string second = file("other/config.plist", Dictionary{{"GUI", Dictionary{}}});
    const auto lines = drop({second});
    EXPECT_TRUE(app->CloverConfig->contains("GUI"));
    // Replacing a configuration appends a line naming both the old path and the new one.
    EXPECT_EQ(lines.back(),
              (ConsoleLine{first + " is no longer used: " + second + " takes its place.\n",
                           Color::White}));
}

TEST_F(Drop, NothingIsTakenWhileARunIsUnderWay) {
    drop({file("config.plist", Dictionary{{"ACPI", Dictionary{}}})});
    // While a run waits for its sheet, any drop is answered with a red line only.
    app->runState = qv::RunState::WaitingForSheet;
    const std::string bundle = (env.root / "AppleHDA.kext").string();
    const auto lines = drop({bundle});
    EXPECT_EQ(lines.back(),
              (ConsoleLine{"A patch run is already under way, wait for it to end.\n", Color::Red}));
    // The bundle path keeps the environment's system bundle path, so the dropped bundle was not
    // taken; the earlier configuration also stays.
    EXPECT_EQ(app->AppleHDApath, env.paths.systemDriverBundle.string());
    EXPECT_TRUE(app->isCloverConfig);
    // Puts the controller back to Idle before the fixture is torn down.
    app->runState = qv::RunState::Idle;
}

TEST_F(Drop, TwoItemsTakeTheBundleAndIgnoreTheRest) {
    const std::string bundle = (env.root / "AppleHDA.kext").string();
    // With two items, only the bundle gets a line. The layout file is not mentioned and is not
    // stored as a custom resource.
    const auto lines = drop({bundle, file("layout3.xml")});
    EXPECT_EQ(lines, (std::vector<ConsoleLine>{{"Scanning dragged files..\n", Color::Green},
                                               {used("AppleHDA.kext", bundle), Color::White}}));
    EXPECT_EQ(app->AppleHDApath, bundle);
    EXPECT_FALSE(app->customUserFiles);
}

TEST_F(Drop, CompleteResourceDropOpensTheManualEntryWithTheFilesInOrder) {
    // layout5 comes before layout3 in the drop, and a second Platforms.xml sits in folder b.
    const std::string layout5 = file("a/layout5.xml");
    const std::string platform = file("Platforms.xml");
    const std::string second = file("b/Platforms.xml");
    const std::string layout3 = file("b/layout3.xml");
    const std::string info = file("Info.plist");
    const std::string notes = file("notes.txt");
    const auto lines = drop({layout5, platform, second, layout3, info, notes});
    // The lines follow a fixed order: Platforms.xml, then Info.plist, then the layouts in drop
    // order. The second Platforms.xml gets no line, so the first one is used. The unusable file
    // gets its yellow line last.
    EXPECT_EQ(lines, (std::vector<ConsoleLine>{
                         {"Scanning dragged files..\n", Color::Green},
                         {used("Platform.xml", platform), Color::White},
                         {used("Info.plist", info), Color::White},
                         {used("layout5.xml", layout5), Color::White},
                         {used("layout3.xml", layout3), Color::White},
                         {notes + " is not AppleHDA.kext, a config.plist, Platforms.xml, "
                                  "Info.plist or a layout file: not used.\n",
                          Color::Yellow}}));
    // The custom files keep the same order as the "used" lines.
    EXPECT_EQ(app->customUserFiles, (std::vector<std::string>{platform, info, layout5, layout3}));
    EXPECT_TRUE(app->fullCodecsListWindow.isSheetShown());
}

TEST_F(Drop, IncompleteResourceDropIsRefusedButKeepsWhatItSaidIsUsed) {
    const std::string bundle = (env.root / "AppleHDA.kext").string();
    const std::string config = file("config.plist", Dictionary{{"Boot", Dictionary{}}});
    const std::string platform = file("Platforms.xml");
    const std::string layout = file("layout7.xml");
    // Info.plist is left out, so the set is incomplete.
    const auto lines = drop({bundle, config, platform, layout});
    // Here the configuration's line comes before the bundle's, although the bundle was dropped
    // first. Only Info.plist is listed as lacking, and no drag advice is given, because a bundle
    // was dropped.
    EXPECT_EQ(lines, (std::vector<ConsoleLine>{{"Scanning dragged files..\n", Color::Green},
                                               {used("config.plist", config), Color::White},
                                               {used("AppleHDA.kext", bundle), Color::White},
                                               {used("Platform.xml", platform), Color::White},
                                               {used("layout7.xml", layout), Color::White},
                                               {refusal("\n- Info.plist patched for "
                                                        "AppleHDAHardwareConfigDriver.kext.",
                                                        true),
                                                Color::Red}}));
    // The refusal drops the resource files but keeps the bundle and the configuration that were
    // reported as used.
    EXPECT_EQ(app->AppleHDApath, bundle);
    EXPECT_FALSE(app->customUserFiles);
    EXPECT_TRUE(app->isCloverConfig);
    EXPECT_FALSE(app->fullCodecsListWindow.isSheetShown());
}

// The refusal sends the run back to the system's driver bundle where the system has one, and
// keeps the user's where it has none.
TEST_F(Drop, SingleLayoutFileIsARefusedResourceDrop) {
    const std::string layout = file("layout3.xml");
    // Two rounds: first with no system driver bundle, then with one created.
    for (const bool systemHasBundle : {false, true}) {
        if (systemHasBundle) {
            fs::create_directories(env.paths.systemDriverBundle);
        }
        // Reset before each round, so the check below shows what the refusal did to the path.
        app->AppleHDApath = "/somewhere/AppleHDA.kext";
        const auto lines = drop({layout});
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1], (ConsoleLine{used("layout3.xml", layout), Color::White}));
        // A lone layout lacks both Info.plist and Platforms.xml, and the drag advice is added
        // because no bundle was dropped.
        EXPECT_EQ(lines[2], (ConsoleLine{refusal("\n- Info.plist patched for "
                                                 "AppleHDAHardwareConfigDriver.kext.\n- Patched "
                                                 "Platforms.xml (uncompressed).",
                                                 false),
                                         Color::Red}));
        EXPECT_EQ(app->AppleHDApath, systemHasBundle ? env.paths.systemDriverBundle.string()
                                                     : "/somewhere/AppleHDA.kext");
    }
}

// A drop without resource files is never refused for an incomplete set: what it said is used
// stays, and each file of no use gets its own line.
TEST_F(Drop, ADropWithoutResourceFilesKeepsItsBundleAndConfiguration) {
    const std::string bundle = (env.root / "AppleHDA.kext").string();
    const std::string config = file("config.plist", Dictionary{{"Boot", Dictionary{}}});
    const std::string notes = file("notes.txt");
    // Its root holds only Theme, so by content it is not a configuration.
    const std::string settings = file("settings.plist", Dictionary{{"Theme", "x"}});
    // Never created.
    const std::string missing = (env.root / "drop/gone.txt").string();
    const std::string notUsed =
        " is not AppleHDA.kext, a config.plist, Platforms.xml, Info.plist or a layout file: not "
        "used.\n";
    // With no resource files, the bundle's line comes before the configuration's. Each unused file
    // gets its own yellow line, in drop order, and a missing path gets "does not exist".
    EXPECT_EQ(
        drop({bundle, config, notes, settings, missing}),
        (std::vector<ConsoleLine>{{"Scanning dragged files..\n", Color::Green},
                                  {used("AppleHDA.kext", bundle), Color::White},
                                  {used("config.plist", config), Color::White},
                                  {notes + notUsed, Color::Yellow},
                                  {settings + notUsed, Color::Yellow},
                                  {missing + " does not exist: not used.\n", Color::Yellow}}));
    EXPECT_EQ(app->AppleHDApath, bundle);
    EXPECT_TRUE(app->isCloverConfig);
    EXPECT_FALSE(app->fullCodecsListWindow.isSheetShown());

    // A drop of only a missing path writes the scanning line and that one line.
    EXPECT_EQ(drop({missing}), (std::vector<ConsoleLine>{
                                   {"Scanning dragged files..\n", Color::Green},
                                   {missing + " does not exist: not used.\n", Color::Yellow}}));
    EXPECT_EQ(app->AppleHDApath, bundle) << "a file of no use changes nothing";
}

// A damaged resource file counts as missing, with where it is damaged; a refused configuration
// leaves the one in use, and says so.
TEST_F(Drop, ADamagedResourceFileIsNamedAndCountsAsMissing) {
    const std::string config = file("config.plist", Dictionary{{"Boot", Dictionary{}}});
    // Puts a configuration in use before the damaged drops.
    drop({config});
    const fs::path info = env.root / "drop/b/Info.plist";
    ASSERT_TRUE(qv::files::createFolder(info.parent_path(), true).ok());
    ASSERT_TRUE(
        qv::files::writeTextAtomically(info, "<plist>\n<dict>\n<key>A</key>\n</dict>").ok());
    const std::string platform = file("Platforms.xml");
    const std::string layout = file("layout3.xml");
    const auto lines = drop({platform, info.string(), layout});
    // The lines are scanning, the damaged Info.plist first, the two "used" lines, and the refusal.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1],
              (ConsoleLine{info.string() + " is a damaged property list (line 3: the key \"A\" has "
                                           "no value): not used.\n",
                           Color::Red}));
    // The damaged Info.plist is listed as lacking, as if it had not been dropped.
    EXPECT_EQ(lines[4], (ConsoleLine{refusal("\n- Info.plist patched for "
                                             "AppleHDAHardwareConfigDriver.kext.",
                                             false),
                                     Color::Red}));
    EXPECT_FALSE(app->customUserFiles);

    const fs::path damaged = env.root / "drop/c/config.plist";
    ASSERT_TRUE(qv::files::createFolder(damaged.parent_path(), true).ok());
    // Starts like a binary property list but holds nothing more, so it cannot be parsed.
    ASSERT_TRUE(qv::files::writeTextAtomically(damaged, "bplist00 and no more").ok());
    const auto refused = drop({damaged.string()});
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_TRUE(refused[1].text.starts_with(damaged.string() + " is a damaged property list ("));
    // A refused configuration, while another is in use, names the one that stays instead of saying
    // none is in use.
    EXPECT_EQ(refused[2],
              (ConsoleLine{"The configuration in use stays " + config + ".\n", Color::White}));
    EXPECT_EQ(app->cloverConfigPath, config);
}

TEST_F(Drop, AConfigurationIsRecognisedByItsContentUnderAnotherName) {
    const std::string backup = file("config-backup.plist", Dictionary{{"Boot", Dictionary{}}});
    const std::string other = file("settings.plist", Dictionary{{"Theme", "x"}});
    // droppedKindOf reads the content, so a file with another name still counts as a configuration
    // when its root has a known section.
    EXPECT_EQ(qv::output::droppedKindOf(backup), DroppedKind::Configuration);
    EXPECT_EQ(qv::output::droppedKindOf(other), DroppedKind::Other);
    const auto lines = drop({backup});
    // The label stays "config.plist" whatever the file is called.
    EXPECT_EQ(lines.back(), (ConsoleLine{used("config.plist", backup), Color::White}));
    EXPECT_TRUE(app->isCloverConfig);
}

TEST_F(Drop, ALayoutFileWhoseLayoutIdIsNotItsNumberIsPointedOut) {
    const std::string layout = file("layout7.xml", Dictionary{{"LayoutID", 5}});
    // A complete set, so the only doubt raised is the LayoutID mismatch, which comes last.
    const auto lines = drop({file("Platforms.xml"), file("Info.plist"), layout});
    EXPECT_EQ(lines.back(), (ConsoleLine{"layout7.xml holds LayoutID 5, not 7: make sure it is "
                                         "the layout you mean to use.\n",
                                         Color::Yellow}));
    // The default layout comes from the single layout file's name, not from the LayoutID it holds.
    EXPECT_EQ(qv::output::defaultLayoutOf({layout}), 7);
    // Two layout files, or a name with no number, give no default.
    EXPECT_EQ(qv::output::defaultLayoutOf({layout, file("layout9.xml")}), std::nullopt);
    EXPECT_EQ(qv::output::defaultLayoutOf({file("layout-mine.xml")}), std::nullopt);
}

}  // namespace
