/*
 * Runs the whole patch pipeline end to end through the fixture's app. Each test drops a sample
 * bundle or user files, chooses a codec or types its ID, presses Patch and answers the sheets. It
 * then checks the console lines, the output tree, the work area and the app's target path.
 * PatchRun snapshots the source bundle when it is dropped. Its TearDown then requires, for every
 * test, that the source is unchanged and that the app is back to Idle. Stopped runs are expected
 * to log a single red line and leave the output folder as it was before.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <sstream>

#include "output/DriverBundleCheck.h"
#include "output/DsdtPatches.h"
#include "output/DummyKext.h"
#include "output/InstallRoutes.h"
#include "output/OutputFiles.h"
#include "output/PatchRunFixture.h"
#include "output/PatchedExecutable.h"
#include "patch/Compression.h"
#include "plist/Codec.h"

namespace {

namespace fs = std::filesystem;
using qv::Color;
using qv::ConsoleLine;
using qv::plist::Array;
using qv::plist::Data;
using qv::plist::Dictionary;
using qv::test::inOrder;
using qv::test::namesIn;
using qv::test::outputFixture;
using qv::test::textOf;
using qv::test::treeSnapshot;

// What the ALC887 entry's layouts have, and the files the run wrote for both boot loaders.
const char* const kLayoutNote =
    "\nOstrel use layout-id 3 for laptop's codecs,\nInstead for Desktop's codecs: 5, 7 or 9.\n"
    "The layouts of Realtek ALC887:\n"
    "layout-id 5 for 5 ports supported (LineOut, Headphone, ExtMic, LineIn, Mic).\n"
    "layout-id 7 for 8 ports supported (4 LineOut, Headphone, ExtMic, LineIn, Mic).\n"
    "layout-id 9 for 8 ports supported (4 LineOut, Headphone, ExtMic, LineIn, Mic, CodecAddress: "
    "2).\n\nUse that to activate AppleHDA.kext using your DSDT patched with HDEF_Patch.txt, "
    "DUVIdovezi.kext, Clover's config.plist or OpenCore's config.plist!\n";
// Where the compiled DSDT goes, in the patch text of a run for both boot loaders.
const std::string kBothPlacements = qv::output::dsdtPlacement(true, true);
// This line is logged when the system has a driver bundle of its own, and the run's target goes
// back to it.
const ConsoleLine kRestored{
    "\nTarghet AppleHDA.kext reset to /System/Library/Extensions/AppleHDA.kext.\nFor further "
    "sessions, drag your vanilla kext to patch for specific version!\n",
    Color::White};

// Where the system has no driver bundle of its own, a completed run keeps the user's.
ConsoleLine keptLine(const fs::path& bundle) {
    // The dropped bundle's path is embedded, because the next run of the session patches that same
    // path.
    return {"\nTarget AppleHDA.kext kept: the next run of this session patches " + bundle.string() +
                " again (this machine has no /System/Library/Extensions/AppleHDA.kext).\n",
            Color::White};
}

// Console lines carry a trailing newline, so the expected green lines get one added here.
ConsoleLine green(const std::string& text) {
    return {text + "\n", Color::Green};
}

// Reads the Clover configuration inside a version folder. A failure is a nonfatal expectation, and
// an empty dictionary is returned.
Dictionary configIn(const fs::path& versionFolder) {
    auto config = qv::plist::readDictionary(versionFolder / "Clover/config.plist");
    EXPECT_TRUE(config.ok()) << versionFolder;
    return config ? *config : Dictionary{};
}

// Adds the source bundle and its snapshot, taken before the drop, to the shared fixture.
struct PatchRun : qv::test::PatchRunFixture {
    fs::path source;
    std::map<std::string, std::string> sourceBefore;

    // The snapshot comes before the drop, so any change made by the app afterwards is caught. The
    // console is cleared after the drop, so lines() holds only the run's own output for the
    // inOrder checks.
    void useBundle(const std::string& shortVersion) {
        source = sampleBundle(shortVersion);
        sourceBefore = treeSnapshot(source);
        drop({source.string()});
        env.consoleLines->clear();
    }
    // Runs after every test. Tests that never set a source, such as the missing-bundle test, skip
    // the bundle comparison. Every run, completed or stopped, must leave runState at Idle.
    void TearDown() override {
        if (!source.empty()) {
            EXPECT_EQ(treeSnapshot(source), sourceBefore) << "the source bundle was changed";
        }
        EXPECT_EQ(app->runState, qv::RunState::Idle);
    }
    // The work area must be empty after a completed run, so no scratch bundle or plist from the
    // run is left in it.
    void expectWorkAreaEmpty() {
        EXPECT_EQ(namesIn(env.paths.workArea), std::vector<std::string>{});
    }
};

TEST_F(PatchRun, DesktopCodecGoesThroughTheChooserIntoTheOutputFolder) {
    useBundle("2.4.1");
    choose(app->codecsPopupDesktops, "Realtek ALC887");
    app->create(&app->patchButton);
    // Layout 7 is entered in the chooser. It decides the enabler folder DUVIdovezi7, Inject "7"
    // and the HDEF text for 7.
    finishRun("7");

    ASSERT_TRUE(app->lastRunCompleted) << qv::test::describe(lines());
    EXPECT_TRUE(chooserShown);
    EXPECT_TRUE(redLines().empty()) << qv::test::describe(lines());
    const fs::path root = env.paths.outputRoot;
    const fs::path version = versionFolder("10ec0887", "2.4.1fc1");
    // The full summary text, which must be the last console line, lists every written item with
    // its macOS notes.
    const ConsoleLine summary{
        "\nWritten to " + root.string() +
            ":\n  10ec0887/2.4.1fc1/Clover/config.plist: Clover's configuration entries with "
            "the patches and the layout"
            "\n    macOS: its patches up to 10.15 (not known to work from 11), its layout on "
            "every version"
            "\n  DUVIdovezi7/DUVIdovezi.kext: the enabler kext for layout-id 7"
            "\n  10ec0887/2.4.1fc1/OpenCore: OpenCore's configuration entries and the enabler "
            "for it"
            "\n    macOS: its patches up to 10.15 (most likely without effect from 11), its "
            "layout-id on every version"
            "\n  10ec0887/2.4.1fc1/full Patched AppleHDA/AppleHDA.kext: the whole "
            "AppleHDA.kext, patched"
            "\n    macOS up to 10.15: in /System/Library/Extensions, with SIP off; 11 to 15, and "
            "26 "
            "from a "
            "macOS 15 driver: on the unsealed system volume only (see README.txt)"
            "\n  10ec0887/2.4.1fc1/Clover/aDummyHDA.kext: the dummy driver with the patched "
            "resources"
            "\n    macOS up to 10.15: in /Library/Extensions; from macOS 11: not known to work "
            "(see README.txt)"
            "\n  10ec0887/2.4.1fc1/DSDT Patches/HDEF_Patch.txt: the DSDT patch that sets the "
            "layout-id"
            "\n  README.txt: what each of these is for\n",
        Color::White};
    // inOrder lets other lines fall between these, but each must come after the one before it.
    EXPECT_TRUE(inOrder(
        lines(), {green("config.plist created (for " + (version / "Clover").string() + "/)!"),
                  green("\nDUVIdovezi.kext created with layout-id 7!"),
                  green("AppleHDA binary succesfully patched!"),
                  green("AppleHDAHardwareConfigDriver.kext/Contents/Info.plist patched!"),
                  green("AppleHDA.kext patched (for " +
                        (version / "full Patched AppleHDA").string() + "/)!"),
                  green("aDummyHDA.kext generated successfully (for " +
                        (version / "Clover").string() + "/)!"),
                  {kLayoutNote, Color::Green},
                  keptLine(source),
                  summary}))
        << qv::test::describe(lines());
    EXPECT_EQ(lines().back(), summary) << "a run ends with what it wrote where";
    // This test has no system driver bundle, so the target stays the dropped bundle, as keptLine
    // says.
    EXPECT_EQ(app->AppleHDApath, source.string()) << "the next run patches the same bundle";

    EXPECT_EQ(namesIn(root), (std::vector<std::string>{"10ec0887", "DUVIdovezi7", "README.txt"}));
    // The output folder's parent holds only the output folder, so no staging folder is left beside
    // it.
    EXPECT_EQ(namesIn(root.parent_path()), std::vector<std::string>{root.filename().string()})
        << "no staging folder is left beside the output folder";
    // Read as one line of words, whatever the wrapping.
    std::string readme;
    // The README is rebuilt as words joined by single spaces, so the fragments below match
    // whatever line breaks the file uses.
    std::istringstream words(textOf(root / "README.txt"));
    for (std::string word; words >> word;) {
        readme += word + " ";
    }
    for (const char* said :
         {"10ec0887/2.4.1fc1/Clover/aDummyHDA.kext: the dummy driver",
          "not for the FAT32 EFI partition", "EFI/CLOVER/kexts/Other", "EFI/OC/config.plist",
          "EFI/OC/Kexts/", "Made from AppleHDA 2.4.1fc1", "macOS 11 to 15: not known to work",
          "sudo kmutil install --volume-root ~/livemount --update-all",
          "SecureBootModel must be Disabled", "03080000",
          "tar -cf aDummyHDA.kext.tar -C '10ec0887/2.4.1fc1/Clover' "
          "aDummyHDA.kext",
          "sudo chown -R root:wheel /Library/Extensions/aDummyHDA.kext", "EFI/CLOVER/ACPI/patched",
          "Path \"DSDT.aml\""}) {
        EXPECT_NE(readme.find(said), std::string::npos) << said << " in\n" << readme;
    }
    EXPECT_EQ(namesIn(version), (std::vector<std::string>{"Clover", "DSDT Patches", "OpenCore",
                                                          "full Patched AppleHDA"}));
    EXPECT_EQ(namesIn(version / "Clover"),
              (std::vector<std::string>{"aDummyHDA.kext", "config.plist"}));
    EXPECT_EQ(namesIn(version / "DSDT Patches"), std::vector<std::string>{"HDEF_Patch.txt"});
    // The HDEF text is the one produced for layout 7 with the DSDT placement for both boot
    // loaders.
    EXPECT_EQ(textOf(version / "DSDT Patches/HDEF_Patch.txt"),
              qv::output::hdefPatchText(7, kBothPlacements));
    EXPECT_EQ(namesIn(root / "DUVIdovezi7"), std::vector<std::string>{"DUVIdovezi.kext"});

    const fs::path dummy = version / "Clover/aDummyHDA.kext";
    // Version 2.4.1 uses the compressed format, so every resource ends in .zlib. Layouts 5, 7 and
    // 9 are the catalogue row's layouts.
    EXPECT_EQ(namesIn(dummy / "Contents/Resources"),
              (std::vector<std::string>{"Platforms.xml.zlib", "layout5.xml.zlib",
                                        "layout7.xml.zlib", "layout9.xml.zlib"}));
    // The dummy kext holds no binary of its own. Its executable is a link to the system driver's
    // executable.
    ASSERT_TRUE(fs::is_symlink(dummy / "Contents/MacOS/AppleHDA"));
    EXPECT_EQ(fs::read_symlink(dummy / "Contents/MacOS/AppleHDA"),
              qv::output::kSystemDriverExecutable);

    const Dictionary config = configIn(version);
    // The keys are checked in order: KernelAndKextPatches first, then Devices.
    EXPECT_EQ(config.keys(), (std::vector<std::string>{"KernelAndKextPatches", "Devices"}));
    const Array& patches = *config.dict("KernelAndKextPatches")->array("KextsToPatch");
    ASSERT_FALSE(patches.empty());
    // The codec-ID patch is expected as the last entry, with exactly these Find and Replace bytes.
    const Dictionary& idPatch = *patches.back().dict();
    EXPECT_EQ(*idPatch.string("Name"), "AppleHDA");
    EXPECT_EQ(*idPatch.data("Find"), (Data{0x8b, 0x19, 0xd4, 0x11}));
    EXPECT_EQ(*idPatch.data("Replace"), (Data{0x87, 0x08, 0xec, 0x10}));
    // Inject holds the layout as a string, not a number.
    EXPECT_EQ(*config.dict("Devices")->dict("Audio")->string("Inject"), "7");

    const fs::path patched = version / "full Patched AppleHDA/AppleHDA.kext";
    // Only the executable is patched in the full bundle. Its top-level Info.plist is delivered
    // unchanged.
    EXPECT_NE(textOf(patched / "Contents/MacOS/AppleHDA"),
              textOf(source / "Contents/MacOS/AppleHDA"));
    EXPECT_EQ(textOf(patched / "Contents/Info.plist"), textOf(source / "Contents/Info.plist"));
    expectWorkAreaEmpty();
}

// On a system with its own driver bundle, a completed run goes back to it.
TEST_F(PatchRun, LaptopCodecRunsWithLayoutThreeAndTheIrqText) {
    useBundle("2.2.5");
    // Creating the system bundle folder makes the run go back to it afterwards. This is why
    // kRestored is logged and AppleHDApath ends at systemDriverBundle.
    fs::create_directories(env.paths.systemDriverBundle);
    choose(app->codecsPopupLaptops, "Realtek ALC269");
    app->create(&app->patchButton);
    // No layout is passed. The chooser is not expected to open for the laptop row, and layout 3 is
    // used.
    finishRun();

    ASSERT_TRUE(app->lastRunCompleted) << qv::test::describe(lines());
    EXPECT_FALSE(chooserShown);
    const fs::path version = versionFolder("10ec0269", "2.2.5fc1");
    // This run also writes the IRQ patch text, which must match the stored fixture exactly.
    EXPECT_EQ(textOf(version / "DSDT Patches/system_IRQ.txt"), outputFixture("system_IRQ.txt"));
    EXPECT_EQ(textOf(version / "DSDT Patches/HDEF_Patch.txt"),
              qv::output::hdefPatchText(3, kBothPlacements));
    // Version 2.2.5 uses the plain format, so the resources carry no .zlib suffix.
    EXPECT_EQ(namesIn(version / "Clover/aDummyHDA.kext/Contents/Resources"),
              (std::vector<std::string>{"Platforms.xml", "layout3.xml"}));
    EXPECT_EQ(*configIn(version).dict("Devices")->dict("Audio")->string("Inject"), "3");
    EXPECT_TRUE(fs::exists(env.paths.outputRoot / "DUVIdovezi3/DUVIdovezi.kext"));
    EXPECT_TRUE(logged("\nDUVIdovezi.kext created with layout-id 3!"));
    const auto said = lines();
    EXPECT_NE(std::find(said.begin(), said.end(), kRestored), said.end());
    EXPECT_EQ(app->AppleHDApath, env.paths.systemDriverBundle.string());
}

TEST_F(PatchRun, EqualCodecIdsSkipTheBinaryPatch) {
    useBundle("2.4.1");
    choose(app->codecsPopupDesktops, "Realtek ALC887");
    // Setting the patch ID equal to the target ID removes the need for a binary patch. The tests
    // below expect the executable to be copied unchanged.
    app->patch_id = app->target_id;
    app->create(&app->patchButton);
    finishRun();

    ASSERT_TRUE(app->lastRunCompleted) << qv::test::describe(lines());
    EXPECT_TRUE(logged("Skipping binary patch because not needed!"));
    EXPECT_FALSE(logged("AppleHDA binary succesfully patched!"));
    const fs::path version = versionFolder("10ec0887", "2.4.1fc1");
    EXPECT_EQ(textOf(version / "full Patched AppleHDA/AppleHDA.kext/Contents/MacOS/AppleHDA"),
              textOf(source / "Contents/MacOS/AppleHDA"));
    // With no patch needed, Clover gets only the dummy kext, no config.plist, and no DUVIdovezi
    // folder is written.
    EXPECT_EQ(namesIn(version / "Clover"), std::vector<std::string>{"aDummyHDA.kext"});
    EXPECT_EQ(namesIn(env.paths.outputRoot), (std::vector<std::string>{"10ec0887", "README.txt"}));
    // finishRun gets no layout here, so the chooser is confirmed with its first choice, which is
    // layout 5.
    EXPECT_EQ(textOf(version / "DSDT Patches/HDEF_Patch.txt"),
              qv::output::hdefPatchText(5, kBothPlacements))
        << "the chooser confirmed as it opened: layout 5";
}

TEST_F(PatchRun, AlreadyPatchedDriverStopsAfterTheConfigurationAndTheEnabler) {
    useBundle("2.4.1");
    choose(app->codecsPopupDesktops, "Realtek ALC887");
    app->create(&app->patchButton);
    finishRun("9");
    ASSERT_TRUE(app->lastRunCompleted) << qv::test::describe(lines());

    // The first run's delivered bundle, already patched, is copied out and dropped as the source
    // of the second run.
    const fs::path patched = env.root / "patched/AppleHDA.kext";
    ASSERT_TRUE(qv::files::createFolder(patched.parent_path(), true).ok());
    ASSERT_TRUE(
        qv::files::copyItem(
            versionFolder("10ec0887", "2.4.1fc1") / "full Patched AppleHDA/AppleHDA.kext", patched)
            .ok());
    drop({patched.string()});
    env.consoleLines->clear();
    // The output tree is snapshotted after the first run, so the second run's rollback can be
    // compared with it.
    const auto outputBefore = treeSnapshot(env.paths.outputRoot);
    app->create(&app->patchButton);
    finishRun("9");

    // The enabler is built and logged, but the binary step finds nothing to replace. The run
    // stops, writes nothing, and keeps the dropped bundle as its target.
    EXPECT_FALSE(app->lastRunCompleted);
    EXPECT_TRUE(
        inOrder(lines(), {green("\nDUVIdovezi.kext created with layout-id 9!"),
                          {"No substitutions made (already patched?), nothing done.\n", Color::Red},
                          nothingWritten()}))
        << qv::test::describe(lines());
    EXPECT_EQ(lines().back(), nothingWritten());
    EXPECT_EQ(treeSnapshot(env.paths.outputRoot), outputBefore)
        << "a stopped run leaves the output folder as it was";
    EXPECT_FALSE(logged("AppleHDA binary succesfully patched!"));
    EXPECT_EQ(app->AppleHDApath, patched.string()) << "a stopped run keeps the dropped bundle";
}

TEST_F(PatchRun, DroppedConfigurationIsMergedWithTheRunsPatches) {
    source = sampleBundle("2.4.1");
    sourceBefore = treeSnapshot(source);
    // The user's configuration has an AppleHDA patch with Find {5} placed between two other
    // patches. The merge is expected to keep the other two in order, drop the user's AppleHDA
    // entry, and append the run's own entries after them.
    const Dictionary other1{{"Name", "IOAHCIFamily"}, {"Find", Data{1}}, {"Replace", Data{2}}};
    const Dictionary other2{{"Name", "AirPortBrcm4360"}, {"Find", Data{3}}, {"Replace", Data{4}}};
    const Dictionary userConfig{
        {"GUI", Dictionary{{"Theme", "embedded"}}},
        {"KernelAndKextPatches", Dictionary{{"KextsToPatch", Array{other1,
                                                                   Dictionary{{"Name", "AppleHDA"},
                                                                              {"Find", Data{5}},
                                                                              {"Replace", Data{6}}},
                                                                   other2}}}},
        {"Devices", Dictionary{{"USB", Dictionary{{"Inject", true}}}}}};
    const fs::path configFile = env.root / "user/config.plist";
    ASSERT_TRUE(qv::files::createFolder(configFile.parent_path(), true).ok());
    ASSERT_TRUE(qv::plist::writeFile(configFile, userConfig).ok());
    const std::string configBytes = textOf(configFile);
    drop({source.string(), configFile.string()});
    ASSERT_TRUE(app->isCloverConfig);

    choose(app->codecsPopupDesktops, "Realtek ALC887");
    app->create(&app->patchButton);
    finishRun("9");
    ASSERT_TRUE(app->lastRunCompleted) << qv::test::describe(lines());

    const Dictionary config = configIn(versionFolder("10ec0887", "2.4.1fc1"));
    EXPECT_EQ(*config.dict("GUI"), (Dictionary{{"Theme", "embedded"}}));
    const Array& kexts = *config.dict("KernelAndKextPatches")->array("KextsToPatch");
    ASSERT_GE(kexts.size(), 3u);
    EXPECT_EQ(kexts[0], qv::plist::Value(other1));
    EXPECT_EQ(kexts[1], qv::plist::Value(other2));
    for (std::size_t i = 2; i < kexts.size(); ++i) {
        EXPECT_EQ(*kexts[i].dict()->string("Name"), "AppleHDA");
        EXPECT_NE(*kexts[i].dict()->data("Find"), Data{5});
    }
    // Devices keeps the user's USB entry first, and the run's Audio entry with Inject "9" is added
    // after it.
    EXPECT_EQ(*config.dict("Devices"), (Dictionary{{"USB", Dictionary{{"Inject", true}}},
                                                   {"Audio", Dictionary{{"Inject", "9"}}}}));
    EXPECT_EQ(textOf(configFile), configBytes) << "the user's file itself is not changed";
}

// A user-files run in each resource format: the driver's version decides.
struct UserFilesRun : PatchRun, ::testing::WithParamInterface<const char*> {
    // Writes the four user files and returns the drop list with the source bundle first.
    // Platforms.xml carries a Mine key, so the copy can be told apart from the sample's own file.
    std::vector<std::string> userFiles(const Dictionary& personality) {
        const fs::path folder = env.root / "user";
        EXPECT_TRUE(qv::files::createFolder(folder, true).ok());
        EXPECT_TRUE(qv::plist::writeFile(folder / "Platforms.xml",
                                         Dictionary{{"PathMaps", Array{}}, {"Mine", true}})
                        .ok());
        EXPECT_TRUE(qv::plist::writeFile(
                        folder / "Info.plist",
                        Dictionary{{"IOKitPersonalities",
                                    Dictionary{{"HDA Hardware Config Resource", personality}}}})
                        .ok());
        EXPECT_TRUE(qv::plist::writeFile(folder / "layout3.xml", Dictionary{{"LayoutID", 3}}).ok());
        EXPECT_TRUE(
            qv::plist::writeFile(folder / "layout12.xml", Dictionary{{"LayoutID", 12}}).ok());
        return {source.string(), (folder / "Platforms.xml").string(),
                (folder / "Info.plist").string(), (folder / "layout3.xml").string(),
                (folder / "layout12.xml").string()};
    }
};

TEST_P(UserFilesRun, UsersResourcesGoIntoBothBundles) {
    // Only "2.4.1" counts as compressed here. Any other parameter is treated as the plain format.
    const bool compressed = std::string(GetParam()) == "2.4.1";
    source = sampleBundle(GetParam());
    sourceBefore = treeSnapshot(source);
    const Dictionary personality{{"IOClass", "AppleHDAHardwareConfigDriver"}, {"Mine", true}};
    const auto dropped = userFiles(personality);
    const auto userBefore = treeSnapshot(env.root / "user");
    drop(dropped);
    // A drop of complete user resources opens the manual codec entry, and the typed ID selects the
    // row.
    enterCodecId("10ec0887");
    finishRun("12");

    ASSERT_TRUE(app->lastRunCompleted) << qv::test::describe(lines());
    EXPECT_TRUE(chooserShown);
    const std::string zlib = compressed ? ".zlib" : "";
    // The log lines differ by format. The plain-format Platforms line is "Platforms.xml and
    // copied!" as the run logs it.
    EXPECT_TRUE(logged(compressed ? "layout3.xml compressed and copied!" : "layout3.xml copied!"));
    EXPECT_TRUE(
        logged(compressed ? "Platforms.xml compressed and copied!" : "Platforms.xml and copied!"));
    EXPECT_TRUE(logged("Info.plist copied!"));
    // The note without its final newline, plus the "\n" that logged adds, equals the full note. So
    // this checks that the catalogue's layout note is not printed when the user supplies the
    // layouts.
    EXPECT_FALSE(logged(std::string(kLayoutNote, std::strlen(kLayoutNote) - 1)));

    const fs::path version = versionFolder("10ec0887", std::string(GetParam()) + "fc1");
    const fs::path dummy = version / "Clover/aDummyHDA.kext";
    // Names are sorted by character, so "layout12" comes before "layout3" because '1' sorts before
    // '3'.
    EXPECT_EQ(namesIn(dummy / "Contents/Resources"),
              (std::vector<std::string>{"Platforms.xml" + zlib, "layout12.xml" + zlib,
                                        "layout3.xml" + zlib}));
    auto bytes = qv::files::readBytes(dummy / "Contents/Resources" / ("layout12.xml" + zlib));
    ASSERT_TRUE(bytes.ok());
    // In the compressed format the resource is inflated before comparing. Either way it must equal
    // the user's layout12.xml byte for byte.
    const Data xml = compressed ? qv::compression::zlibInflate(*bytes).value_or(Data{}) : *bytes;
    EXPECT_EQ(xml, *qv::files::readBytes(env.root / "user/layout12.xml"));
    auto description = qv::plist::readDictionary(dummy / "Contents/Info.plist");
    ASSERT_TRUE(description.ok());
    // The user's personality is placed in the dummy kext's Info.plist under the same key.
    EXPECT_EQ(*description->dict("IOKitPersonalities")->dict("HDA Hardware Config Resource"),
              personality);
    EXPECT_EQ(textOf(version / "DSDT Patches/HDEF_Patch.txt"),
              qv::output::hdefPatchText(12, kBothPlacements));
    // No IRQ text is written in this run.
    EXPECT_FALSE(fs::exists(version / "DSDT Patches/system_IRQ.txt"));
    EXPECT_EQ(treeSnapshot(env.root / "user"), userBefore);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, UserFilesRun, ::testing::Values("2.4.1", "2.2.5"));

TEST_F(PatchRun, UnreadableDroppedFileIsReportedAndNothingIsLost) {
    source = sampleBundle("2.4.1");
    sourceBefore = treeSnapshot(source);
    const fs::path folder = env.root / "user";
    ASSERT_TRUE(qv::files::createFolder(folder, true).ok());
    ASSERT_TRUE(qv::plist::writeFile(folder / "Platforms.xml", Dictionary{}).ok());
    ASSERT_TRUE(qv::plist::writeFile(folder / "Info.plist", Dictionary{}).ok());
    // layout3.xml is a dangling link, so reading it fails with "No such file or directory".
    ASSERT_TRUE(qv::files::createSymbolicLink(folder / "layout3.xml", folder / "gone.xml").ok());
    const auto userBefore = treeSnapshot(folder);
    drop({(folder / "Platforms.xml").string(), (folder / "Info.plist").string(),
          (folder / "layout3.xml").string()});
    // The bundle is not dropped here, so the target path is set directly.
    app->AppleHDApath = source.string();
    enterCodecId("10ec0887");
    finishRun("12");

    EXPECT_FALSE(app->lastRunCompleted);
    // The only red line names the file and the system's error text. The check that the output root
    // does not exist shows the read fails before anything is written.
    EXPECT_EQ(redLines(), (std::vector<ConsoleLine>{{"Cannot read your layout3.xml, aborting: " +
                                                         (folder / "layout3.xml").string() +
                                                         ": No such file or directory\n",
                                                     Color::Red}}))
        << qv::test::describe(lines());
    EXPECT_FALSE(fs::exists(env.paths.outputRoot)) << "refused before anything was written";
    EXPECT_EQ(treeSnapshot(folder), userBefore);
    EXPECT_FALSE(fs::exists(versionFolder("10ec0887", "2.4.1fc1") / "full Patched AppleHDA"));
}

TEST_F(PatchRun, UnwritableOutputFolderStopsTheRunWithOneRedLine) {
    useBundle("2.4.1");
    ASSERT_TRUE(qv::files::writeTextAtomically(env.root / "a file", "kept").ok());
    // The output root lies below a regular file, so it can never be created.
    app->paths.outputRoot = env.root / "a file/OstrelAudio";
    choose(app->codecsPopupDesktops, "Realtek ALC887");
    app->create(&app->patchButton);
    finishRun("5");

    // Refused when Patch is pressed, before the layout is asked for.
    EXPECT_FALSE(chooserShown);
    // The chooser never opened: the folder is checked when Patch is pressed. The message ends by
    // pointing to the menu item for choosing another folder.
    EXPECT_FALSE(app->lastRunCompleted);
    ASSERT_EQ(redLines().size(), 1u) << qv::test::describe(lines());
    EXPECT_EQ(redLines()[0].text, "The output folder " +
                                      (env.root / "a file/OstrelAudio").string() +
                                      " cannot be made: " + (env.root / "a file").string() +
                                      " is not a folder, aborting: choose another output folder "
                                      "(File → Output Folder…).\n");
    EXPECT_EQ(lines().back(), redLines()[0]);
    EXPECT_EQ(textOf(env.root / "a file"), "kept");
}

// The outputs reach the output folder all together or not at all: an enabler that cannot be put
// in place (a file holds its folder's name) stops the run after the earlier outputs were moved,
// and they go back.
TEST_F(PatchRun, OutputThatCannotBePutInPlaceLeavesTheOutputFolderAsItWas) {
    useBundle("2.4.1");
    const fs::path root = env.paths.outputRoot;
    const fs::path earlierConfig = versionFolder("10ec0887", "2.4.1fc1") / "Clover/config.plist";
    ASSERT_TRUE(qv::files::createFolder(earlierConfig.parent_path(), true).ok());
    ASSERT_TRUE(qv::files::writeTextAtomically(earlierConfig, "an earlier run's").ok());
    // A regular file named DUVIdovezi5 takes the place the enabler folder needs for layout 5. An
    // earlier config.plist sits where this run's Clover configuration would go.
    ASSERT_TRUE(qv::files::writeTextAtomically(root / "DUVIdovezi5", "kept").ok());
    const auto before = treeSnapshot(root);
    choose(app->codecsPopupDesktops, "Realtek ALC887");
    app->create(&app->patchButton);
    finishRun("5");

    EXPECT_FALSE(app->lastRunCompleted);
    // Moving the outputs fails on the blocking file. The earlier config.plist, already replaced,
    // is put back, so the tree equals the snapshot.
    EXPECT_EQ(redLines(),
              (std::vector<ConsoleLine>{{"Error moving the outputs into " + root.string() + ": " +
                                             (root / "DUVIdovezi5").string() + " is not a folder\n",
                                         Color::Red}}))
        << qv::test::describe(lines());
    EXPECT_EQ(lines().back(), nothingWritten());
    EXPECT_EQ(treeSnapshot(root), before);
    // The output root's parent holds only the output root, so no staging folder is left after the
    // rollback.
    EXPECT_EQ(namesIn(root.parent_path()), std::vector<std::string>{root.filename().string()});
}

TEST_F(PatchRun, MissingDriverBundleIsOneRedLine) {
    // No bundle is dropped and systemDriverBundle does not exist here, so the run has no driver to
    // patch.
    choose(app->codecsPopupDesktops, "Realtek ALC887");
    app->create(&app->patchButton);
    finishRun();

    EXPECT_FALSE(app->lastRunCompleted);
    EXPECT_EQ(
        redLines(),
        (std::vector<ConsoleLine>{{"No AppleHDA.kext at " + env.paths.systemDriverBundle.string() +
                                       ", aborting. " + qv::output::kDriverBundleSources + "\n",
                                   Color::Red}}));
    EXPECT_FALSE(fs::exists(env.paths.outputRoot));
}

// The row "ADI 1984" has no patch codec: its run stops with a red line instead of silently.
TEST_F(PatchRun, CodecWithoutPatchCodecIsOneRedLine) {
    source = sampleBundle("2.4.1");
    sourceBefore = treeSnapshot(source);
    const fs::path folder = env.root / "user";
    ASSERT_TRUE(qv::files::createFolder(folder, true).ok());
    for (const char* name : {"Platforms.xml", "Info.plist", "layout3.xml"}) {
        ASSERT_TRUE(qv::plist::writeFile(folder / name, Dictionary{}).ok());
    }
    drop({source.string(), (folder / "Platforms.xml").string(), (folder / "Info.plist").string(),
          (folder / "layout3.xml").string()});
    // The 11d41984 row has no patch codec, so patch_id stays empty.
    enterCodecId("11d41984");
    EXPECT_EQ(app->choosenCodec, "ADI 1984");
    EXPECT_EQ(app->patch_id, std::nullopt);
    finishRun("12");

    EXPECT_FALSE(app->lastRunCompleted);
    EXPECT_EQ(redLines(),
              (std::vector<ConsoleLine>{{"No codec to patch for, aborting.\n", Color::Red}}));
    EXPECT_FALSE(fs::exists(env.paths.outputRoot));
    EXPECT_EQ(app->AppleHDApath, source.string()) << "a stopped run keeps the dropped bundle";
}

// A working copy that could not be made whole is not patched and delivered as if it were.
TEST_F(PatchRun, BundleThatCannotBeCopiedStopsTheRun) {
    useBundle("2.4.1");
    const fs::path pipe = source / "Contents/Resources/pipe";
    // A FIFO inside the bundle cannot be copied as a file. The snapshot is taken again because
    // treeSnapshot records the pipe as "<folder>", and TearDown compares against the tree that
    // includes it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    sourceBefore = treeSnapshot(source);
    choose(app->codecsPopupDesktops, "Realtek ALC887");
    app->create(&app->patchButton);
    finishRun("5");

    EXPECT_FALSE(app->lastRunCompleted);
    ASSERT_EQ(redLines().size(), 1u) << qv::test::describe(lines());
    EXPECT_TRUE(redLines()[0].text.starts_with("Problem copying " + source.string()))
        << redLines()[0].text;
    // The copy failure stops the run before the bundle's version is examined, so no version
    // message is logged.
    EXPECT_FALSE(logged("Unknown AppleHDA version, or malformed bundle..."));
    EXPECT_FALSE(fs::exists(env.paths.outputRoot));
}

// A bundle given through a link, holding links that lead out of it: the run writes only its
// working area and the output folder, and the delivered bundle is a real copy.
TEST_F(PatchRun, LinksInAndToTheBundleNeverLeadTheRunsWritesOutside) {
    const fs::path real = sampleBundle("2.4.1", "elsewhere/real");
    const fs::path elsewhere = env.root / "elsewhere";
    const fs::path contents = real / "Contents";
    const fs::path plugin = contents / "PlugIns/AppleHDAHardwareConfigDriver.kext/Contents";
    // The MacOS folder is moved out of the bundle and replaced by an absolute folder link that
    // points outside it.
    fs::rename(contents / "MacOS", elsewhere / "MacOS");
    fs::create_directory_symlink(elsewhere / "MacOS", contents / "MacOS");
    fs::rename(contents / "Resources/Platforms.xml.zlib", elsewhere / "Platforms.xml.zlib");
    fs::create_symlink(elsewhere / "Platforms.xml.zlib", contents / "Resources/Platforms.xml.zlib");
    fs::rename(plugin / "Info.plist", elsewhere / "Info.plist");
    // The relative link climbs six levels, from the plugin's Contents up to elsewhere, and so
    // resolves to elsewhere/Info.plist.
    fs::create_symlink("../../../../../../Info.plist", plugin / "Info.plist");
    fs::rename(contents / "Resources/layout5.xml.zlib", contents / "layout5.xml.zlib");
    // This link stays inside the bundle: from Resources it points to the layout file one level up,
    // in Contents.
    fs::create_symlink("../layout5.xml.zlib", contents / "Resources/layout5.xml.zlib");
    const fs::path link = env.root / "linked/AppleHDA.kext";
    fs::create_directories(link.parent_path());
    // The dropped path is itself a relative link to the real bundle. The run must read through it
    // without changing the link.
    fs::create_directory_symlink("../elsewhere/real/AppleHDA.kext", link);
    const auto before = treeSnapshot(elsewhere);
    drop({link.string()});
    choose(app->codecsPopupDesktops, "Realtek ALC887");
    app->create(&app->patchButton);
    finishRun("7");

    ASSERT_TRUE(app->lastRunCompleted) << qv::test::describe(lines());
    EXPECT_TRUE(redLines().empty()) << qv::test::describe(lines());
    // The targets outside the bundle are unchanged, and the link given to the run still points
    // where it did.
    EXPECT_EQ(treeSnapshot(elsewhere), before);
    EXPECT_EQ(fs::read_symlink(link), "../elsewhere/real/AppleHDA.kext");
    const fs::path patched =
        versionFolder("10ec0887", "2.4.1fc1") / "full Patched AppleHDA/AppleHDA.kext";
    // symlink_status checks the delivered bundle itself, so it must be a real folder, not a link.
    ASSERT_TRUE(fs::is_directory(fs::symlink_status(patched)));
    for (const char* item : {"Contents/MacOS", "Contents/Resources/Platforms.xml.zlib",
                             "Contents/PlugIns/AppleHDAHardwareConfigDriver.kext/Contents/"
                             "Info.plist"}) {
        // Links that led outside the bundle are delivered as real copies of their targets.
        EXPECT_FALSE(fs::is_symlink(patched / item)) << item;
    }
    EXPECT_NE(textOf(patched / "Contents/MacOS/AppleHDA"), textOf(elsewhere / "MacOS/AppleHDA"));
    EXPECT_TRUE(fs::is_symlink(patched / "Contents/Resources/English.lproj"));
}

// When Contents/MacOS is a file, the write must fail. With a real executable whose mode is 0755,
// the new bytes replace the old ones and the mode is kept.
TEST(PatchedExecutable, FailedWriteIsAnError) {
    qv::test::TemporaryFolder folder;
    const fs::path bundle = folder / "AppleHDA.kext";
    ASSERT_TRUE(qv::files::createFolder(bundle / "Contents", true).ok());
    ASSERT_TRUE(
        qv::files::writeTextAtomically(bundle / "Contents/MacOS", "a file, not a folder").ok());
    EXPECT_FALSE(qv::output::writePatchedExecutable(bundle, Data{1, 2, 3}).ok());

    ASSERT_TRUE(qv::files::removeItem(bundle / "Contents/MacOS").ok());
    ASSERT_TRUE(qv::files::createFolder(bundle / "Contents/MacOS", true).ok());
    ASSERT_TRUE(
        qv::files::writeBytesAtomically(bundle / "Contents/MacOS/AppleHDA", Data{0, 0, 0}).ok());
    fs::permissions(bundle / "Contents/MacOS/AppleHDA", fs::perms(0755));
    ASSERT_TRUE(qv::output::writePatchedExecutable(bundle, Data{1, 2, 3}).ok());
    EXPECT_EQ(*qv::files::readBytes(bundle / "Contents/MacOS/AppleHDA"), (Data{1, 2, 3}));
    EXPECT_EQ(fs::status(bundle / "Contents/MacOS/AppleHDA").permissions(), fs::perms(0755));
}

}  // namespace
