/*
 * Runs whole patch jobs through the fixture's app and checks the OpenCore folder written beside
 * the Clover one. Each test drops a sample driver bundle, sometimes with a user configuration,
 * picks a codec, presses Patch and answers the layout chooser through finishRun. It then reads the
 * written plists back and compares them with the same run's Clover configuration, the standalone
 * enabler tree and the device entry. Calls go in this order: a hardware source, if any, first,
 * then drop, choose, create and finishRun, and only then the reads of the output folder.
 */
#include <gtest/gtest.h>

#include "opencore/OpenCoreRules.h"
#include "output/OutputFiles.h"
#include "output/PatchRunFixture.h"
#include "plist/Codec.h"

// The OpenCore folder every run writes beside "Clover": the same patches in OpenCore's form, the
// run's enabler, and the layout on the HD Audio controller, merged into the user's configuration
// when one was given.
namespace {

namespace fs = std::filesystem;
using qv::Color;
using qv::plist::Array;
using qv::plist::Data;
using qv::plist::Dictionary;
using qv::test::namesIn;
using qv::test::textOf;
using qv::test::treeSnapshot;

// A read failure is recorded as a nonfatal expectation that names the file. An empty dictionary is
// returned instead, so the test goes on to report its other mismatches.
Dictionary readConfig(const fs::path& file) {
    auto config = qv::plist::readDictionary(file);
    EXPECT_TRUE(config.ok()) << file;
    return config ? *config : Dictionary{};
}

// A machine whose codec sits on the HD Audio controller at 00:1f.3, as sysfs shows it.
fs::path machineWithCodecAt1f3(const fs::path& sysfs, const char* codecVendorId) {
    // The controller folder has the sysfs PCI form, domain 0000, bus 00, device 1f, function 3.
    // The laptop test expects the run to turn it into the device path PciRoot(0x0)/Pci(0x1f,0x3).
    const fs::path controller = sysfs / "devices/pci0000:00/0000:00:1f.3";
    const fs::path codec = controller / "sound/card0/hwC0D0";
    fs::create_directories(codec);
    EXPECT_TRUE(qv::files::writeTextAtomically(codec / "vendor_id", codecVendorId).ok());
    // Both links are relative. The codec's device link resolves from card0/hwC0D0 up two levels to
    // sound/card0. The card's device link resolves from sound/card0 up three levels to pci0000:00
    // and then into 0000:00:1f.3, so a walk upward from the codec reaches the controller folder.
    fs::create_directory_symlink("../../card0", codec / "device");
    fs::create_directory_symlink("../../../0000:00:1f.3", controller / "sound/card0/device");
    fs::create_directories(sysfs / "class/sound");
    // The class entry is an absolute link to the codec folder, so a lookup by sound class finds
    // hwC0D0 without knowing the PCI path.
    fs::create_directory_symlink(codec, sysfs / "class/sound/hwC0D0");
    return sysfs;
}

// Adds to the shared patch-run fixture the bundle path each test drops, plus helpers for a desktop
// run and for the OpenCore folder checks.
struct OpenCoreRun : qv::test::PatchRunFixture {
    fs::path source;

    // Dropping the bundle makes it the run's target. Its version string picks the resource format
    // and, with "fc1" added, the name of the version folder.
    void useBundle(const std::string& shortVersion) {
        source = sampleBundle(shortVersion);
        drop({source.string()});
    }
    // Always uses the desktop ALC887 row, so its outputs land under 10ec0887. The layout string is
    // typed into the chooser or picked from its popup by finishRun. A failed ASSERT here ends only
    // this helper, so the calling test still runs and reports its later checks.
    void runDesktop(const std::string& layout) {
        choose(app->codecsPopupDesktops, "Realtek ALC887");
        app->create(&app->patchButton);
        finishRun(layout);
        ASSERT_TRUE(app->lastRunCompleted) << qv::test::describe(lines());
    }
    // Matches only the start of a line, because the logged text goes on past the given words and
    // ends with a newline.
    bool loggedYellow(const std::string& start) const {
        return std::any_of(lines().begin(), lines().end(), [&](const qv::ConsoleLine& l) {
            return l.color == Color::Yellow && l.text.starts_with(start);
        });
    }

    // The folder passes OpenCore's rules: every patch of the Clover configuration beside it in
    // OpenCore's form, the enabler kext of the run in Kexts and in Kernel → Add, and the layout
    // on the device. Without the user's configuration the file holds only the run's entries and
    // is not named as if it could replace theirs.
    void expectValidOpenCoreFolder(const fs::path& version, const std::string& devicePath,
                                   std::uint32_t layout) {
        // namesIn sorts its result, so the list compares in a fixed order. Exactly these two names
        // means no config.plist was written, since no user configuration was given.
        const fs::path folder = version / "OpenCore";
        EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"Kexts", "config-additions.plist"}));
        // The enabler under Kexts must be byte for byte the standalone one. For layout 7 that is
        // outputRoot/DUVIdovezi7/DUVIdovezi.kext.
        EXPECT_EQ(treeSnapshot(folder / "Kexts/DUVIdovezi.kext"),
                  treeSnapshot(env.paths.outputRoot / ("DUVIdovezi" + std::to_string(layout)) /
                               "DUVIdovezi.kext"));
        const Dictionary config = readConfig(folder / "config-additions.plist");
        const Dictionary cloverConfig = readConfig(version / "Clover/config.plist");
        // The Clover list is the reference. OpenCore's Kernel → Patch must have as many entries,
        // with the same Find and Replace at each index, so the patch order is kept.
        const Array& clover = *cloverConfig.dict("KernelAndKextPatches")->array("KextsToPatch");
        const Dictionary& kernel = *config.dict("Kernel");
        const Array& patches = *kernel.array("Patch");
        ASSERT_EQ(patches.size(), clover.size());
        for (std::size_t i = 0; i < patches.size(); ++i) {
            const Dictionary& patch = *patches[i].dict();
            EXPECT_EQ(qv::test::kernelPatchProblems(patch), qv::test::Problems{});
            EXPECT_EQ(*patch.data("Find"), *clover[i].dict()->data("Find"));
            EXPECT_EQ(*patch.data("Replace"), *clover[i].dict()->data("Replace"));
            // Each comment must end with the driver version taken from the run's report, for
            // example "(AppleHDA 2.4.1fc1)".
            EXPECT_TRUE(patch.string("Comment")->ends_with("(AppleHDA " +
                                                           app->lastReport->driverVersion + ")"));
        }
        const Array& kexts = *kernel.array("Add");
        // With no user configuration, the enabler is the only entry in Kernel → Add.
        ASSERT_EQ(kexts.size(), 1u);
        EXPECT_EQ(qv::test::enablerKernelAddProblems(*kexts[0].dict()), qv::test::Problems{});
        // The device path is used as a key under DeviceProperties → Add. The chained lookups
        // expect both dictionaries to be present.
        const Dictionary* device = config.dict("DeviceProperties")->dict("Add")->dict(devicePath);
        ASSERT_NE(device, nullptr) << devicePath;
        EXPECT_EQ(qv::test::layoutIdProblems(*device, layout), qv::test::Problems{});
    }
};

// No sysfs tree is given here, so the run has no controller to read. It is expected to use
// PciRoot(0x0)/Pci(0x1b,0x0) and to say so in a yellow line.
TEST_F(OpenCoreRun, DesktopRunWithoutAControllerAssumesItsPath) {
    useBundle("2.4.1");
    runDesktop("7");
    const fs::path version = versionFolder("10ec0887", "2.4.1fc1");
    expectValidOpenCoreFolder(version, "PciRoot(0x0)/Pci(0x1b,0x0)", 7);
    EXPECT_TRUE(loggedYellow("No HD Audio controller found on this machine"))
        << qv::test::describe(lines());
}

// The sysfs tree reports a codec with vendor 0x10ec0269, matching the laptop row. finishRun gets
// no layout, so any sheet is confirmed as it opens, and the layout checked is 3.
TEST_F(OpenCoreRun, LaptopRunTakesTheMachinesController) {
    app->hardwareSources.sysfsRoot = machineWithCodecAt1f3(env.root / "machine", "0x10ec0269\n");
    useBundle("2.2.5");
    choose(app->codecsPopupLaptops, "Realtek ALC269");
    app->create(&app->patchButton);
    finishRun();
    ASSERT_TRUE(app->lastRunCompleted) << qv::test::describe(lines());
    // The path keeps the sysfs spelling: device 1f in lower case and function 3.
    expectValidOpenCoreFolder(versionFolder("10ec0269", "2.2.5fc1"), "PciRoot(0x0)/Pci(0x1f,0x3)",
                              3);
    EXPECT_FALSE(loggedYellow("No HD Audio controller found"));
}

// The user's configuration gives the controller, spelled 1F in upper case, layout-id
// Data{1,0,0,0}. After a run with layout 9 the test expects Data{9,0,0,0} under the user's own
// key, with hda-gfx kept.
TEST_F(OpenCoreRun, UsersConfigurationIsMergedAndASecondRunOverTheResultIsStable) {
    source = sampleBundle("2.4.1");
    const Dictionary userConfig{
        {"#WARNING - 1", "mine"},
        {"DeviceProperties",
         Dictionary{{"Add", Dictionary{{"PciRoot(0x0)/Pci(0x1F,0x3)",
                                        Dictionary{{"hda-gfx", "onboard-1"},
                                                   {"layout-id", Data{1, 0, 0, 0}}}}}}}},
        {"Kernel",
         Dictionary{{"Add", Array{Dictionary{{"BundlePath", "Lilu.kext"}}}}, {"Patch", Array{}}}},
        {"Misc", Dictionary{}}};
    const fs::path configFile = env.root / "user/config.plist";
    ASSERT_TRUE(qv::files::createFolder(configFile.parent_path(), true).ok());
    ASSERT_TRUE(qv::plist::writeFile(configFile, userConfig).ok());
    const std::string userBytes = textOf(configFile);
    drop({source.string(), configFile.string()});
    // Here the dropped plist is taken as an OpenCore configuration, not a Clover one, and the log
    // line names its path.
    EXPECT_FALSE(app->isCloverConfig);
    ASSERT_TRUE(app->OpenCoreConfig);
    EXPECT_TRUE(logged("get user OpenCore config.plist at " + configFile.string() +
                       ",\nthat will be used!"));
    runDesktop("9");

    const fs::path merged = versionFolder("10ec0887", "2.4.1fc1") / "OpenCore/config.plist";
    const Dictionary config = readConfig(merged);
    // The merged file keeps exactly the user's top-level keys, in the same order, and adds none.
    EXPECT_EQ(config.keys(), userConfig.keys());
    EXPECT_EQ(*config.dict("DeviceProperties")->dict("Add"),
              (Dictionary{{"PciRoot(0x0)/Pci(0x1F,0x3)",
                           Dictionary{{"hda-gfx", "onboard-1"}, {"layout-id", Data{9, 0, 0, 0}}}}}))
        << "the device the user's configuration gave a layout is the controller";
    const Array& kexts = *config.dict("Kernel")->array("Add");
    // The user's own kext entry stays first, and the run's enabler is appended as the second
    // entry.
    ASSERT_EQ(kexts.size(), 2u);
    EXPECT_EQ(*kexts[1].dict()->string("BundlePath"), "DUVIdovezi.kext");
    EXPECT_TRUE(loggedYellow(
        "OpenCore config.plist: replaced DeviceProperties → Add → PciRoot(0x0)/Pci(0x1F,0x3) → "
        "layout-id"));
    // The merge is written into the output folder only. The source file's bytes are compared with
    // those read before the drop.
    EXPECT_EQ(textOf(configFile), userBytes) << "the user's file itself is not changed";

    // The merged result is fed back as the user's configuration for a second run with the same
    // layout. Identical bytes show that the layout is already 9 and that the enabler is not added
    // a second time.
    const fs::path again = env.root / "again/config.plist";
    ASSERT_TRUE(qv::files::createFolder(again.parent_path(), true).ok());
    ASSERT_TRUE(qv::files::copyItem(merged, again).ok());
    const std::string firstBytes = textOf(merged);
    drop({source.string(), again.string()});
    runDesktop("9");
    EXPECT_EQ(textOf(merged), firstBytes);
}

TEST_F(OpenCoreRun, BootLoaderChoiceDecidesWhichConfigurationsAreWritten) {
    useBundle("2.4.1");
    // When only OpenCore is chosen, the Clover folder is not written, the dummy kext sits at the
    // version folder's root, and the README never mentions CLOVER.
    app->bootLoaders = qv::BootLoaders::OpenCore;
    runDesktop("5");
    const fs::path version = versionFolder("10ec0887", "2.4.1fc1");
    EXPECT_FALSE(fs::exists(version / "Clover")) << "nothing is written for Clover";
    EXPECT_TRUE(fs::is_directory(version / "aDummyHDA.kext")) << "installed on macOS, not in EFI";
    EXPECT_TRUE(fs::exists(version / "OpenCore/config-additions.plist"));
    const std::string readme = textOf(env.paths.outputRoot / "README.txt");
    EXPECT_EQ(readme.find("CLOVER"), std::string::npos) << readme;
    EXPECT_TRUE(fs::exists(env.paths.outputRoot / "DUVIdovezi5/DUVIdovezi.kext"));

    // The output is cleared so the Clover run's checks see only what that run wrote. The bundle is
    // dropped again to set the target before the boot loader is switched.
    fs::remove_all(env.paths.outputRoot);
    drop({source.string()});
    app->bootLoaders = qv::BootLoaders::Clover;
    runDesktop("5");
    EXPECT_TRUE(fs::exists(version / "Clover/config.plist"));
    EXPECT_FALSE(fs::exists(version / "OpenCore"));
}

}  // namespace
