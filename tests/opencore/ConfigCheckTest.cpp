/*
 * Tests checkConfig, which takes an OpenCore or Clover dictionary and returns findings, each with
 * a check name, the key or path where it was found and a message. Each case builds a small
 * configuration, plants one hazard and compares the "check at key" strings in order. CheckContext
 * carries the known codec ids, an optional folder whose Kexts or kexts subfolder is inspected, and
 * an optional expected layout. It also holds an optional run controller path and the mergedByRun
 * and appleAlcRoute flags, which drop the findings a run's merge or the AppleALC route already
 * handles. Later tests cover findingLine, isNote and onAppleAlcRoute.
 */
#include "opencore/ConfigCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/TemporaryFolder.h"

namespace {

using qv::opencore::CheckContext;
using qv::opencore::Finding;
using qv::plist::Array;
using qv::plist::Data;
using qv::plist::Dictionary;

// This is the NVRAM → Add key that holds boot-args in these configurations; expected finding keys
// name it.
constexpr const char* kGuid = "7C436110-AB2A-4BBB-A880-FE41995C9F82";

// Builds a complete Kernel → Add entry in which only BundlePath and Enabled vary, so the other
// fields cannot set off a finding.
Dictionary kext(const char* bundle, bool enabled) {
    return Dictionary{{"Arch", "Any"},        {"BundlePath", bundle},
                      {"Comment", ""},        {"Enabled", enabled},
                      {"ExecutablePath", ""}, {"MaxKernel", ""},
                      {"MinKernel", ""},      {"PlistPath", "Contents/Info.plist"}};
}

// Builds an AppleHDA patch whose Replace is four zero bytes; only Find, Enabled and Comment vary.
Dictionary driverPatch(Data find, bool enabled, const char* comment) {
    return Dictionary{{"Comment", comment},
                      {"Enabled", enabled},
                      {"Find", std::move(find)},
                      {"Identifier", "com.apple.driver.AppleHDA"},
                      {"Replace", Data{0, 0, 0, 0}}};
}

// A clean OpenCore configuration: one controller with one layout, no runtime patcher.
Dictionary openCore() {
    // This base gives no findings: the graphics device has no layout-id, AppleALC is listed but
    // disabled, and the one patch finds 92 08 ec 10, which is 0x10ec0892 from kKnown read
    // little-endian.
    return Dictionary{
        {"ACPI", Dictionary{}},
        {"DeviceProperties",
         Dictionary{
             {"Add", Dictionary{{"PciRoot(0x0)/Pci(0x1b,0x0)",
                                 Dictionary{{"layout-id", Data{7, 0, 0, 0}}}},
                                {"PciRoot(0x0)/Pci(0x2,0x0)",
                                 Dictionary{{"AAPL,ig-platform-id", Data{7, 0, 0x9b, 0x3e}}}}}}}},
        {"Kernel",
         Dictionary{{"Add", Array{kext("Lilu.kext", true), kext("AppleALC.kext", false)}},
                    {"Patch", Array{driverPatch(Data{0x92, 0x08, 0xec, 0x10}, true, "ALC892")}}}},
        {"NVRAM", Dictionary{{"Add", Dictionary{{kGuid, Dictionary{{"boot-args", "-v"}}}}}}},
    };
}

// Inject is the string "7", equal to the layout 7 the first test expects.
Dictionary clover() {
    return Dictionary{{"Boot", Dictionary{{"Arguments", "-v dart=0"}}},
                      {"Devices", Dictionary{{"Audio", Dictionary{{"Inject", "7"}}}}},
                      {"KernelAndKextPatches", Dictionary{}}};
}

// Joins check and key with " at " so a whole expected list compares in one step.
std::vector<std::string> checksOf(const std::vector<Finding>& findings) {
    std::vector<std::string> checks;
    for (const Finding& finding : findings) {
        checks.push_back(finding.check + " at " + finding.key);
    }
    return checks;
}

// A patch Find must match one of these ids to avoid an unknown-codec-patch finding.
const std::vector<std::uint32_t> kKnown{0x10ec0892, 0x11d4198b};

TEST(ConfigCheck, EachHazardIsFoundAtItsKey) {
    using Plant = void (*)(Dictionary&);
    // Each case has a name, a base builder, one planted change and its expected findings in order.
    const struct {
        const char* name;
        Dictionary (*base)();
        Plant plant;
        std::vector<std::string> found;
    } cases[] = {
        {"clean OpenCore", openCore, [](Dictionary&) {}, {}},
        {"alcid in boot-args",
         openCore,
         [](Dictionary& c) {
             // alcid=11 sits between other arguments and is the only one found.
             c.dict("NVRAM")->dict("Add")->dict(kGuid)->set("boot-args", "-v alcid=11 keepsyms=1");
         },
         {std::string("alcid-boot-argument at NVRAM → Add → ") + kGuid + " → boot-args"}},
        {"alcid in boot-args as data",
         openCore,
         [](Dictionary& c) {
             // boot-args held as Data are read as text; these bytes spell alcid=1 and are found
             // the same way.
             c.dict("NVRAM")->dict("Add")->dict(kGuid)->set(
                 "boot-args", Data{'a', 'l', 'c', 'i', 'd', '=', '1'});
         },
         {std::string("alcid-boot-argument at NVRAM → Add → ") + kGuid + " → boot-args"}},
        {"an argument that only ends in alcid",
         openCore,
         [](Dictionary& c) {
             // xalcid=11 only ends in alcid=, and nothing is expected, so the argument must begin
             // with alcid=.
             c.dict("NVRAM")->dict("Add")->dict(kGuid)->set("boot-args", "-v xalcid=11");
         },
         {}},
        {"enabled AppleALC and AppleALCU",
         openCore,
         [](Dictionary& c) {
             // AppleALC at index 1 is turned on and AppleALCU is added under a folder. Both are
             // found by index, so a folder before the kext name does not hide it.
             Array& add = *c.dict("Kernel")->array("Add");
             add[1] = kext("AppleALC.kext", true);
             add.push_back(kext("Audio/AppleALCU.kext", true));
         },
         {"runtime-audio-patcher at Kernel → Add[1]", "runtime-audio-patcher at Kernel → Add[2]"}},
        {"one controller in two spellings, both with a layout",
         openCore,
         [](Dictionary& c) {
             // PciRoot(0x00)/Pci(0x1B,0x00) names the same controller as the base's
             // PciRoot(0x0)/Pci(0x1b,0x0). The second layout-id is reported at the newly added
             // spelling.
             c.dict("DeviceProperties")
                 ->dict("Add")
                 ->set("PciRoot(0x00)/Pci(0x1B,0x00)", Dictionary{{"layout-id", Data{1, 0, 0, 0}}});
         },
         {"second-layout-id at DeviceProperties → Add → PciRoot(0x00)/Pci(0x1B,0x00)"}},
        {"a second spelling without a layout, and a comment key",
         openCore,
         [](Dictionary& c) {
             // A second spelling that holds only model is no hazard.
             Dictionary& add = *c.dict("DeviceProperties")->dict("Add");
             add.set("PciRoot(0x00)/Pci(0x1b,0x00)", Dictionary{{"model", "HDA"}});
             // A key beginning with "#" is not counted as a device, even when it holds a
             // layout-id.
             add.set("#PciRoot(0x0)/Pci(0x1b,0x0)", Dictionary{{"layout-id", Data{1, 0, 0, 0}}});
         },
         {}},
        {"driver patches: unknown Find, known Find inside longer bytes, disabled, other kext",
         openCore,
         [](Dictionary& c) {
             // Patch[0] is the base's known patch. The added ones, by index, are: [1] finds 85 08
             // ec 11, which is no known id, and is reported; [2] holds 8b 19 d4 11 (0x11d4198b)
             // inside longer bytes and passes; [3] is disabled; [4] targets another kext; [5] has
             // an empty Find and is reported.
             Array& patches = *c.dict("Kernel")->array("Patch");
             patches.push_back(driverPatch(Data{0x85, 0x08, 0xec, 0x11}, true, "typo"));
             patches.push_back(driverPatch(Data{0xff, 0x8b, 0x19, 0xd4, 0x11, 0x00}, true, ""));
             patches.push_back(driverPatch(Data{1, 2, 3, 4}, false, "off"));
             Dictionary other = driverPatch(Data{1, 2, 3, 4}, true, "rtc");
             other.set("Identifier", "com.apple.driver.AppleRTC");
             patches.push_back(other);
             patches.push_back(driverPatch(Data{}, true, "no find"));
         },
         {"unknown-codec-patch at Kernel → Patch[1]", "unknown-codec-patch at Kernel → Patch[5]"}},
        {"clean Clover", clover, [](Dictionary&) {}, {}},
        {"Clover alcid and another Inject",
         clover,
         [](Dictionary& c) {
             // alcid= is also found in Clover's Boot → Arguments. Inject 3 differs from the
             // expected 7, while the next case shows that the integer 7 counts as equal to layout
             // 7.
             c.dict("Boot")->set("Arguments", "alcid=1");
             c.dict("Devices")->dict("Audio")->set("Inject", 3);
         },
         {"alcid-boot-argument at Boot → Arguments",
          "inject-other-layout at Devices → Audio → Inject"}},
        {"Clover Inject of the same layout as a number",
         clover,
         [](Dictionary& c) { c.dict("Devices")->dict("Audio")->set("Inject", 7); },
         {}},
        {"Clover driver patches: another codec's, a known one, one Disabled, another kext's",
         clover,
         [](Dictionary& c) {
             // Clover's KextsToPatch entries name the kext under Name and switch off with
             // Disabled, not Enabled.
             auto entry = [](const char* name, Data find) {
                 return Dictionary{{"Name", name}, {"Find", std::move(find)}, {"Replace", Data{}}};
             };
             Dictionary disabled = entry("AppleHDA", Data{0x20, 0x12, 0xec, 0x10});
             disabled.set("Disabled", true);
             // Expected results: [0] finds 20 12 ec 10, which is no kKnown id, and is reported;
             // [1] is known; [2] is Disabled; [3] patches AppleRTC.
             c.dict("KernelAndKextPatches")
                 ->set("KextsToPatch", Array{entry("AppleHDA", Data{0x20, 0x12, 0xec, 0x10}),
                                             entry("AppleHDA", Data{0x92, 0x08, 0xec, 0x10}),
                                             disabled, entry("AppleRTC", Data{1, 2, 3, 4})});
         },
         {"unknown-codec-patch at KernelAndKextPatches → KextsToPatch[0]"}},
    };
    for (const auto& c : cases) {
        Dictionary config = c.base();
        c.plant(config);
        // No folder is given, so no kexts are looked up; 7 is the layout Inject is compared with.
        const CheckContext context{kKnown, std::nullopt, 7};
        EXPECT_EQ(checksOf(qv::opencore::checkConfig(config, context)), c.found) << c.name;
    }
}

TEST(ConfigCheck, FindingsSayWhatToChange) {
    Dictionary config = openCore();
    config.dict("NVRAM")->dict("Add")->dict(kGuid)->set("boot-args", "alcid=11");
    (*config.dict("Kernel")->array("Add"))[1] = kext("AppleALC.kext", true);
    // Neither folder nor layout is given. Findings come boot-args first, then the kext entry.
    const auto findings = qv::opencore::checkConfig(config, CheckContext{kKnown, {}, {}});
    ASSERT_EQ(findings.size(), 2u);
    // findingLine puts the key before the message and ends with the change to make.
    EXPECT_EQ(qv::opencore::findingLine(findings[0]),
              std::string("NVRAM → Add → ") + kGuid +
                  " → boot-args holds the boot argument alcid=11, which chooses the layout "
                  "itself and wins over the layout-id the patched driver is given: remove "
                  "\"alcid=11\" from boot-args.");
    EXPECT_EQ(qv::opencore::findingLine(findings[1]),
              "Kernel → Add[1] loads AppleALC.kext, which patches the audio driver while it "
              "loads and fights the patched driver and its layout: set this entry's Enabled to "
              "false.");
}

// Without an expected layout, Clover's Inject is not judged: any value may be the one meant.
TEST(ConfigCheck, InjectIsCheckedOnlyAgainstAnExpectedLayout) {
    Dictionary config = clover();
    // Inject is given as the string "12".
    config.dict("Devices")->dict("Audio")->set("Inject", "12");
    EXPECT_TRUE(qv::opencore::checkConfig(config, CheckContext{kKnown, {}, {}}).empty());
    const auto findings = qv::opencore::checkConfig(config, CheckContext{kKnown, {}, 28});
    ASSERT_EQ(findings.size(), 1u);
    // The message leaves the key out; the key stays in its own Finding field.
    EXPECT_EQ(findings[0].message,
              "is 12, not the layout 28 the patched driver is made for: set it to 28.");
}

// Inject "No" leaves the layout to the DSDT, the enabler or AppleALC: a note that says so, with
// or without an expected layout, and never a finding.
TEST(ConfigCheck, InjectNoIsANoteOnWhereTheLayoutComesFrom) {
    Dictionary config = clover();
    config.dict("Devices")->dict("Audio")->set("Inject", "No");
    // Runs once without a layout and once with layout 7; either way the note is the only finding.
    for (const std::optional<std::int64_t> layout : {std::optional<std::int64_t>{}, {7}}) {
        const auto findings = qv::opencore::checkConfig(config, CheckContext{kKnown, {}, layout});
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_TRUE(qv::opencore::isNote(findings[0]));
        EXPECT_EQ(findings[0].check, "inject-no");
        for (const char* word : {"HDEF_Patch.txt", "DUVIdovezi.kext", "AppleALC"}) {
            EXPECT_NE(findings[0].message.find(word), std::string::npos) << findings[0].message;
        }
        // With a layout the note names its number; without one, it asks for the layout number.
        EXPECT_NE(findings[0].message.find(layout ? "set it to 7" : "set it to the layout number"),
                  std::string::npos)
            << findings[0].message;
    }
}

// In a run, the merge replaces Clover's AppleHDA entries and Inject (and says so): the check of
// the copy it merges into leaves them out.
TEST(ConfigCheck, ARunsCloverMergeIsLeftToTheMerge) {
    Dictionary config = clover();
    config.dict("Devices")->dict("Audio")->set("Inject", "No");
    // This entry's Find, 01 02 03 04, matches no known id, so it is the second finding beside the
    // Inject note.
    config.dict("KernelAndKextPatches")
        ->set("KextsToPatch", Array{Dictionary{{"Name", "AppleHDA"}, {"Find", Data{1, 2, 3, 4}}}});
    CheckContext context{kKnown, {}, 7};
    EXPECT_EQ(qv::opencore::checkConfig(config, context).size(), 2u);
    // With mergedByRun set, both are left to the merge that replaces them.
    context.mergedByRun = true;
    EXPECT_TRUE(qv::opencore::checkConfig(config, context).empty());
}

TEST(ConfigCheck, KextsMustBeInTheKextsFolderWhenThereIsOne) {
    qv::test::TemporaryFolder folder;
    Dictionary config = openCore();
    Array& add = *config.dict("Kernel")->array("Add");
    // A plugin inside another kext's PlugIns folder is looked up by its whole BundlePath.
    add.push_back(kext("VoodooPS2Controller.kext/Contents/PlugIns/VoodooPS2Keyboard.kext", true));
    add.push_back(kext("Missing.kext", false));
    add.push_back(kext("Gone.kext", true));
    const CheckContext context{kKnown, folder.path(), {}};
    // The folder has no Kexts subfolder yet, so kexts are not looked up.
    EXPECT_TRUE(qv::opencore::checkConfig(config, context).empty()) << "no Kexts folder, no check";

    // Only Lilu and the Voodoo plugin path exist. AppleALC at [1] and Missing.kext at [3] are
    // disabled and absent without a finding; Gone.kext at [4] is enabled and absent.
    std::filesystem::create_directories(folder / "Kexts" / "Lilu.kext" / "Contents");
    std::filesystem::create_directories(folder / "Kexts" / "VoodooPS2Controller.kext" / "Contents" /
                                        "PlugIns" / "VoodooPS2Keyboard.kext");
    const auto findings = qv::opencore::checkConfig(config, context);
    EXPECT_EQ(checksOf(findings), std::vector<std::string>{"missing-kext at Kernel → Add[4]"});
    ASSERT_EQ(findings.size(), 1u);
    // The message names the full Kexts path and the two ways out.
    EXPECT_EQ(findings[0].message, "loads Gone.kext, which is not in " +
                                       (folder / "Kexts").string() +
                                       ": put the kext there, or set this entry's Enabled to "
                                       "false.");
}

// An enabled runtime patcher missing from Kexts/ is named once, as what silences the driver.
TEST(ConfigCheck, TheRuntimePatcherIsNamedOnceEvenWhenItsKextIsMissing) {
    qv::test::TemporaryFolder folder;
    Dictionary config = openCore();
    Array& add = *config.dict("Kernel")->array("Add");
    add[1] = kext("AppleALC.kext", true);
    std::filesystem::create_directories(folder / "Kexts" / "Lilu.kext");
    // AppleALC at [1] is enabled and missing from Kexts. Only runtime-audio-patcher is expected,
    // with no missing-kext for the same entry.
    EXPECT_EQ(checksOf(qv::opencore::checkConfig(config, {kKnown, folder.path(), {}})),
              std::vector<std::string>{"runtime-audio-patcher at Kernel → Add[1]"});
}

// Clover loads every kext of kexts/Other and of the version folders beside it.
TEST(ConfigCheck, CloversKextsFoldersMustNotHoldTheRuntimePatcher) {
    qv::test::TemporaryFolder folder;
    const CheckContext context{kKnown, folder.path(), {}};
    // Clover's folder is the lowercase kexts; with none present, nothing is found.
    EXPECT_TRUE(qv::opencore::checkConfig(clover(), context).empty()) << "no kexts folder";
    // AppleALC in Other and AppleALCU in a version folder are both reported; Lilu is not.
    for (const char* kext : {"Other/AppleALC.kext", "10.15/AppleALCU.kext", "Other/Lilu.kext"}) {
        std::filesystem::create_directories(folder / "kexts" / kext);
    }
    const auto findings = qv::opencore::checkConfig(clover(), context);
    // The 10.15 entry comes first in the expected list, so findings[1] is the one in Other.
    EXPECT_EQ(checksOf(findings),
              (std::vector<std::string>{"runtime-audio-patcher at kexts/10.15/AppleALCU.kext",
                                        "runtime-audio-patcher at kexts/Other/AppleALC.kext"}));
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_NE(findings[1].message.find("take it out of EFI/CLOVER/kexts/Other."), std::string::npos)
        << findings[1].message;
}

// In a run, the merge leaves the run's controller one layout-id; another controller's second
// one is still found.
TEST(ConfigCheck, ARunsOwnControllerIsLeftToTheMerge) {
    Dictionary config = openCore();
    Dictionary& add = *config.dict("DeviceProperties")->dict("Add");
    add.set("PciRoot(0x00)/Pci(0x1b,0x00)", Dictionary{{"layout-id", Data{1, 0, 0, 0}}});
    add.set("PciRoot(0x0)/Pci(0x1c,0x0)/Pci(0x0,0x0)", Dictionary{{"layout-id", Data{1, 0, 0, 0}}});
    add.set("PciRoot(0x0)/Pci(0x1C,0x0)/Pci(0x0,0x0)", Dictionary{{"layout-id", Data{2, 0, 0, 0}}});
    // The run's controller also appears as PciRoot(0x00)/Pci(0x1b,0x00) with layout 1, which is
    // not reported. The 1c controller, with layouts under two spellings, still is.
    CheckContext context{kKnown, {}, {}, "PciRoot(0x0)/Pci(0x1b,0x0)"};
    EXPECT_EQ(checksOf(qv::opencore::checkConfig(config, context)),
              std::vector<std::string>{"second-layout-id at DeviceProperties → Add → "
                                       "PciRoot(0x0)/Pci(0x1C,0x0)/Pci(0x0,0x0)"});
    context.runDevicePath.reset();
    // Without the run path, both doubled controllers are reported.
    EXPECT_EQ(qv::opencore::checkConfig(config, context).size(), 2u);
}

TEST(ConfigCheck, AConfigurationOfNeitherLoaderHasNoFindings) {
    // Boot and Kernel hold integers here; nothing is found, even with an expected layout.
    EXPECT_TRUE(qv::opencore::checkConfig(Dictionary{{"Boot", 1}, {"Kernel", 2}},
                                          CheckContext{kKnown, {}, 1})
                    .empty());
}

// A configuration is on the AppleALC route when it loads Lilu and AppleALC and nothing of a
// patch run; OpenCore's loads are in Kernel, Clover's in its kexts folders.
TEST(ConfigCheck, WhichConfigurationsAreOnTheAppleAlcRoute) {
    qv::test::TemporaryFolder folder;
    // Each call gets a context on the temporary folder, which Clover's kexts lookup uses.
    const auto onRoute = [&](const Dictionary& config) {
        return qv::opencore::onAppleAlcRoute(config, CheckContext{kKnown, folder.path(), {}});
    };
    const auto add = [](Dictionary& config) -> Array& {
        return *config.dict("Kernel")->array("Add");
    };
    Dictionary route = openCore();
    // The base is on the route: Lilu and AppleALC are enabled, and the single patch finds 01 02 03
    // 04, which is no known codec and so not from a patch run.
    add(route)[1] = kext("AppleALC.kext", true);
    route.dict("Kernel")->set("Patch", Array{driverPatch(Data{1, 2, 3, 4}, true, "another")});
    EXPECT_TRUE(onRoute(route));
    const struct {
        const char* what;
        std::function<void(Dictionary&)> edit;
        bool onRoute;
    } cases[] = {
        {"AppleALCU in place of AppleALC",
         [&](Dictionary& c) { add(c)[1] = kext("Sub/AppleALCU.kext", true); }, true},
        {"AppleALC disabled", [&](Dictionary& c) { add(c)[1] = kext("AppleALC.kext", false); },
         false},
        {"no Lilu", [&](Dictionary& c) { add(c)[0] = kext("Lilu.kext", false); }, false},
        {"the enabler of a patch run",
         [&](Dictionary& c) { add(c).push_back(kext("DUVIdovezi.kext", true)); }, false},
        {"a codec-ID patch of a patch run",
         [](Dictionary& c) {
             // An enabled patch that finds 92 08 ec 10, a known id, marks a patch run.
             c.dict("Kernel")->array("Patch")->push_back(
                 driverPatch(Data{0x92, 0x08, 0xec, 0x10}, true, "ALC892"));
         },
         false},
        {"a codec-ID patch switched off",
         [](Dictionary& c) {
             // The same patch, disabled, does not count.
             c.dict("Kernel")->array("Patch")->push_back(
                 driverPatch(Data{0x92, 0x08, 0xec, 0x10}, false, "ALC892"));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dictionary config = route;
        c.edit(config);
        EXPECT_EQ(onRoute(config), c.onRoute);
    }

    // Clover's loads are judged from its kexts folders, and none exists yet.
    EXPECT_FALSE(onRoute(clover())) << "no kexts folder";
    // Lilu in Other and AppleALC in a version folder are enough to be on the route.
    for (const char* kext : {"Other/Lilu.kext", "10.15/AppleALC.kext"}) {
        std::filesystem::create_directories(folder / "kexts" / kext);
    }
    EXPECT_TRUE(onRoute(clover()));
    Dictionary patched = clover();
    // A KextsToPatch entry with a known codec Find takes Clover off the route.
    patched.dict("KernelAndKextPatches")
        ->set("KextsToPatch",
              Array{Dictionary{{"Name", "AppleHDA"}, {"Find", Data{0x92, 0x08, 0xec, 0x10}}}});
    EXPECT_FALSE(onRoute(patched));
    // The enabler in kexts/Other does as well.
    std::filesystem::create_directories(folder / "kexts" / "Other" / "DUVIdovezi.kext");
    EXPECT_FALSE(onRoute(clover()));
}

// On the AppleALC route AppleALC gives the layout: it is no finding, its kext is checked as any
// other, and an alcid= is said to win over the controller's layout-id.
TEST(ConfigCheck, OnTheAppleAlcRouteAppleAlcIsNoFinding) {
    qv::test::TemporaryFolder folder;
    Dictionary config = openCore();
    // This configuration has AppleALC enabled, no patches and alcid in boot-args, with only Lilu
    // in Kexts.
    config.dict("Kernel")->array("Add")->at(1) = kext("AppleALC.kext", true);
    config.dict("Kernel")->set("Patch", Array{});
    config.dict("NVRAM")->dict("Add")->dict(kGuid)->set("boot-args", "alcid=11");
    std::filesystem::create_directories(folder / "Kexts" / "Lilu.kext");
    CheckContext context{kKnown, folder.path(), {}};
    // Without the route flag, AppleALC is the runtime patcher, and its absence from Kexts is not
    // reported on top of that.
    EXPECT_EQ(checksOf(qv::opencore::checkConfig(config, context)),
              (std::vector<std::string>{
                  std::string("alcid-boot-argument at NVRAM → Add → ") + kGuid + " → boot-args",
                  "runtime-audio-patcher at Kernel → Add[1]"}));
    // On the route, AppleALC is checked as an ordinary kext, so its absence gives missing-kext at
    // Add[1]. The alcid finding stays, with a message saying to move the value into layout-id.
    context.appleAlcRoute = true;
    const auto findings = qv::opencore::checkConfig(config, context);
    EXPECT_EQ(checksOf(findings),
              (std::vector<std::string>{
                  std::string("alcid-boot-argument at NVRAM → Add → ") + kGuid + " → boot-args",
                  "missing-kext at Kernel → Add[1]"}));
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings[0].message,
              "holds the boot argument alcid=11, which chooses AppleALC's layout itself and wins "
              "over the controller's layout-id: once the layout works, give it as the layout-id "
              "and remove \"alcid=11\" from boot-args.");

    // With AppleALC in kexts/Other and the route flag set, the base Clover configuration gives no
    // findings.
    std::filesystem::create_directories(folder / "kexts" / "Other" / "AppleALC.kext");
    EXPECT_EQ(checksOf(qv::opencore::checkConfig(clover(), context)), std::vector<std::string>{});
}

}  // namespace
