/*
 * Tests appleAlcConfig, which takes a configuration Dictionary in OpenCore's keys or Clover's,
 * plus a request, and returns either an error or a result holding the edited copy, the changes as
 * Mend records of path, old and new value, steps left to the user, notes and the controller path
 * chosen. Most tests start from a configuration already set up for the route, apply a per-case
 * before edit to make the input and an after edit to make the expected output, then run the route
 * again on its own result to check that nothing more changes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "opencore/AppleAlcRoute.h"
#include "opencore/Entries.h"
#include "support/TemporaryFolder.h"

// A configuration for the AppleALC route: the layout-id at the controller, no alcid=, Lilu and
// AppleALC enabled in that order, the patched-driver route's pieces off; every other value as it
// was.
namespace {

using qv::opencore::Mend;
using qv::plist::Array;
using qv::plist::Data;
using qv::plist::Dictionary;

constexpr const char* kGuid = "7C436110-AB2A-4BBB-A880-FE41995C9F82";
// Written with lower-case hex; the cases show PCIROOT(0x0)/PCI(0x1B,0x0) taken as the same
// controller, so path matching ignores letter case.
constexpr const char* kAssumed = "PciRoot(0x0)/Pci(0x1b,0x0)";

// Layout 11, the controller path to use when no entry names one, and three codec IDs; the layout
// is written as four little-endian bytes, so 11 shows as <0b000000> in the Mend values below.
const qv::opencore::AppleAlcRequest kRequest{11, kAssumed, {0x10ec0892, 0x11d41984, 0x11d4198b}};

// A Kernel → Add entry in which only the bundle path and Enabled vary between cases.
Dictionary kext(const char* bundle, bool enabled) {
    return {{"Arch", "Any"},        {"BundlePath", bundle},
            {"Comment", "mine"},    {"Enabled", enabled},
            {"ExecutablePath", ""}, {"MaxKernel", ""},
            {"MinKernel", "8.0.0"}, {"PlistPath", "Contents/Info.plist"}};
}

// A run's codec-ID patches, as the merge writes them.
Dictionary zeroing() {
    // Built with the same kernelPatch helper as the merge, so they carry whatever fields it
    // writes, Identifier included, which the patch case below changes on one copy.
    return qv::opencore::kernelPatch(Data{0x8b, 0x19, 0xd4, 0x11}, Data{0, 0, 0, 0},
                                     "Zeroing 11d4198b codec (AppleHDA 282.54)");
}
Dictionary patching() {
    return qv::opencore::kernelPatch(Data{0x84, 0x19, 0xd4, 0x11}, Data{0x92, 0x08, 0xec, 0x10},
                                     "Patching 11d41984 with 10ec0892 codec (AppleHDA 282.54)");
}

// An OpenCore configuration with the route already in place but for what a case changes.
Dictionary openCore() {
    // Passes the route as it is: layout-id 11 at kAssumed, Lilu before AppleALC with both enabled,
    // no patches, no alcid= in boot-args, and boot-args listed under NVRAM → Delete; the entry at
    // Pci(0x2,0x0) is an unrelated device that must come through untouched.
    return {
        {"DeviceProperties",
         Dictionary{
             {"Add", Dictionary{{"PciRoot(0x0)/Pci(0x2,0x0)",
                                 Dictionary{{"AAPL,ig-platform-id", Data{7, 0, 0x9b, 0x3e}}}},
                                {kAssumed, Dictionary{{"layout-id", Data{11, 0, 0, 0}}}}}},
             {"Delete", Dictionary{}}}},
        {"Kernel", Dictionary{{"Add", Array{kext("Lilu.kext", true), kext("VirtualSMC.kext", true),
                                            kext("AppleALC.kext", true)}},
                              {"Patch", Array{}}}},
        {"NVRAM",
         Dictionary{{"Add", Dictionary{{kGuid, Dictionary{{"boot-args", "-v keepsyms=1"}}}}},
                    {"Delete", Dictionary{{kGuid, Array{"boot-args"}}}}}}};
}

// These accessors dereference without checking, so they hold only for configurations shaped like
// openCore().
Dictionary& devices(Dictionary& config) {
    return *config.dict("DeviceProperties")->dict("Add");
}
Array& kexts(Dictionary& config) {
    return *config.dict("Kernel")->array("Add");
}
Array& patches(Dictionary& config) {
    return *config.dict("Kernel")->array("Patch");
}
void setBootArgs(Dictionary& config, qv::plist::Value args) {
    config.dict("NVRAM")->dict("Add")->dict(kGuid)->set("boot-args", std::move(args));
}

using Edit = std::function<void(Dictionary&)>;

// The configuration is taken by value, so the edit works on a copy and callers can derive const
// Dictionaries one from another.
Dictionary edited(Dictionary config, const Edit& edit) {
    edit(config);
    return config;
}

// Each case's after edit runs on the before result, not on openCore(); a case with no change
// expects empty lists and the same configuration back.
TEST(AppleAlcRoute, OpenCoreChangesOnlyWhatTheRouteNeeds) {
    const std::string bootArgs = std::string("NVRAM → Add → ") + kGuid + " → boot-args";
    const struct Case {
        const char* what;
        Edit before;
        // From the configuration before to the one expected.
        Edit after;
        // In the order the route records them; an absent old value shows as (none), a removed
        // key's new value as an empty string, strings in quotes, integers as integer N and data as
        // bytes in angle brackets.
        std::vector<Mend> changes;
        std::vector<std::string> steps;
        std::string devicePath;
    } cases[] = {
        {"a configuration already set up is left as it is",
         [](Dictionary&) {},
         [](Dictionary&) {},
         {},
         {},
         kAssumed},
        {"the controller that already has a layout-id keeps its path and gets the layout",
         [](Dictionary& c) {
             // An entry with a layout-id at another path wins over kAssumed: its path is kept, its
             // value goes from 1 to 11 (<01000000> to <0b000000>), and its model key stays.
             devices(c).erase(kAssumed);
             devices(c).set("PciRoot(0x0)/Pci(0x1F,0x3)",
                            Dictionary{{"layout-id", Data{1, 0, 0, 0}}, {"model", "HDA"}});
         },
         [](Dictionary& c) {
             devices(c).erase(kAssumed);
             devices(c).set("PciRoot(0x0)/Pci(0x1F,0x3)",
                            Dictionary{{"layout-id", Data{11, 0, 0, 0}}, {"model", "HDA"}});
         },
         {{"DeviceProperties → Add → PciRoot(0x0)/Pci(0x1F,0x3) → layout-id", "<01000000>",
           "<0b000000>"}},
         {},
         "PciRoot(0x0)/Pci(0x1F,0x3)"},
        {"without a layout-id anywhere the request's path gets a new entry",
         [](Dictionary& c) { devices(c).erase(kAssumed); },
         [](Dictionary& c) {
             devices(c).set(kAssumed, Dictionary{{"layout-id", Data{11, 0, 0, 0}}});
         },
         {{std::string("DeviceProperties → Add → ") + kAssumed + " → layout-id", "(none)",
           "<0b000000>"}},
         {},
         kAssumed},
        {"a second spelling of the controller loses its layout-id",
         [](Dictionary& c) {
             // A second spelling of kAssumed's controller: its layout-id is removed and its now
             // empty Dictionary stays in place, so only kAssumed holds the layout.
             devices(c).set("PCIROOT(0x0)/PCI(0x1B,0x0)",
                            Dictionary{{"layout-id", Data{1, 0, 0, 0}}});
         },
         [](Dictionary& c) { devices(c).set("PCIROOT(0x0)/PCI(0x1B,0x0)", Dictionary{}); },
         {{"DeviceProperties → Add → PCIROOT(0x0)/PCI(0x1B,0x0) → layout-id", "<01000000>", ""}},
         {},
         kAssumed},
        {"an alc-layout-id of the controller, which AppleALC reads first, gets the layout too",
         [](Dictionary& c) {
             // Unlike layout-id, a second spelling's alc-layout-id is not removed but set to 11,
             // as is kAssumed's; the two Mends come in that order.
             devices(c).dict(kAssumed)->set("alc-layout-id", Data{1, 0, 0, 0});
             devices(c).set("PCIROOT(0x0)/PCI(0x1B,0x0)",
                            Dictionary{{"alc-layout-id", Data{2, 0, 0, 0}}});
         },
         [](Dictionary& c) {
             devices(c).dict(kAssumed)->set("alc-layout-id", Data{11, 0, 0, 0});
             devices(c).dict("PCIROOT(0x0)/PCI(0x1B,0x0)")->set("alc-layout-id", Data{11, 0, 0, 0});
         },
         {{std::string("DeviceProperties → Add → ") + kAssumed + " → alc-layout-id", "<01000000>",
           "<0b000000>"},
          {"DeviceProperties → Add → PCIROOT(0x0)/PCI(0x1B,0x0) → alc-layout-id", "<02000000>",
           "<0b000000>"}},
         {},
         kAssumed},
        {"a controller given only an alc-layout-id is the one that gets the layout-id",
         [](Dictionary& c) {
             // The only entry has just an alc-layout-id, so its path is chosen; the new layout-id
             // is recorded before the alc-layout-id change.
             devices(c).erase(kAssumed);
             devices(c).set("PciRoot(0x0)/Pci(0x1f,0x3)",
                            Dictionary{{"alc-layout-id", Data{1, 0, 0, 0}}});
         },
         [](Dictionary& c) {
             Dictionary& controller = *devices(c).dict("PciRoot(0x0)/Pci(0x1f,0x3)");
             controller.set("alc-layout-id", Data{11, 0, 0, 0});
             controller.set("layout-id", Data{11, 0, 0, 0});
         },
         {{"DeviceProperties → Add → PciRoot(0x0)/Pci(0x1f,0x3) → layout-id", "(none)",
           "<0b000000>"},
          {"DeviceProperties → Add → PciRoot(0x0)/Pci(0x1f,0x3) → alc-layout-id", "<01000000>",
           "<0b000000>"}},
         {},
         "PciRoot(0x0)/Pci(0x1f,0x3)"},
        {"alcid= leaves boot-args, the other arguments kept in order",
         [](Dictionary& c) { setBootArgs(c, "-v alcid=11 keepsyms=1"); },
         [](Dictionary& c) { setBootArgs(c, "-v keepsyms=1"); },
         {{bootArgs, "\"-v alcid=11 keepsyms=1\"", "\"-v keepsyms=1\""}},
         {},
         kAssumed},
        {"Lilu after AppleALC moves to just before it; disabled AppleALC is enabled",
         [](Dictionary& c) {
             // Traced: Lilu at index 3 moves to index 1, just before AppleALC, which shifts
             // AppleALC to 2 and WhateverGreen to 3; the Enabled change is named by AppleALC's
             // index after the move.
             kexts(c) = Array{kext("VirtualSMC.kext", true), kext("AppleALC.kext", false),
                              kext("WhateverGreen.kext", true), kext("Lilu.kext", true)};
         },
         [](Dictionary& c) {
             kexts(c) = Array{kext("VirtualSMC.kext", true), kext("Lilu.kext", true),
                              kext("AppleALC.kext", true), kext("WhateverGreen.kext", true)};
         },
         {{"Kernel → Add → Lilu.kext (load order)", "[3], after AppleALC.kext",
           "[1], before AppleALC.kext"},
          {"Kernel → Add[2] (AppleALC.kext) → Enabled", "false", "true"}},
         {},
         kAssumed},
        {"the enabled entry of a kext listed twice is the one that counts",
         [](Dictionary& c) {
             // Sub/AppleALC.kext counts as AppleALC; the disabled copy at index 0 is passed over,
             // and Lilu at 1 already precedes the enabled copy at 2, so nothing changes.
             kexts(c) = Array{kext("AppleALC.kext", false), kext("Lilu.kext", true),
                              kext("Sub/AppleALC.kext", true)};
         },
         [](Dictionary&) {},
         {},
         {},
         kAssumed},
        {"missing kexts are named, never made up",
         [](Dictionary& c) { kexts(c) = Array{kext("VirtualSMC.kext", true)}; },
         [](Dictionary&) {},
         {},
         {"Kernel → Add has no entry for Lilu.kext: put Lilu.kext in EFI/OC/Kexts and add an "
          "enabled entry for it before AppleALC.kext.",
          "Kernel → Add has no entry for AppleALC.kext: put AppleALC.kext in EFI/OC/Kexts and "
          "add an enabled entry for it after Lilu.kext."},
         kAssumed},
        {"an enabled DUVIdovezi.kext is switched off; a disabled one stays",
         [](Dictionary& c) {
             // enablerKernelAdd gives the enabled DUVIdovezi.kext entry, appended at index 3; the
             // disabled copy appended at index 4 is left as it is.
             kexts(c).push_back(qv::opencore::enablerKernelAdd());
             kexts(c).push_back(kext("DUVIdovezi.kext", false));
         },
         [](Dictionary& c) { kexts(c)[3].dict()->set("Enabled", false); },
         {{"Kernel → Add[3] (DUVIdovezi.kext) → Enabled", "true", "false"}},
         {},
         kAssumed},
        {"a run's codec-ID patches are switched off; other patches stay",
         [](Dictionary& c) {
             // Of the four patches only indexes 0 and 3 are the run's; index 1 has other bytes,
             // and index 2 has the run's bytes but another Identifier, so the match takes the
             // Identifier into account too.
             Dictionary other =
                 qv::opencore::kernelPatch(Data{1, 2, 3, 4}, Data{1, 2, 3, 5}, "someone else's");
             Dictionary otherKext = patching();
             otherKext.set("Identifier", "com.apple.driver.AppleHDAController");
             patches(c) = Array{zeroing(), other, otherKext, patching()};
         },
         [](Dictionary& c) {
             patches(c)[0].dict()->set("Enabled", false);
             patches(c)[3].dict()->set("Enabled", false);
         },
         {{"Kernel → Patch[0] (\"Zeroing 11d4198b codec (AppleHDA 282.54)\") → Enabled", "true",
           "false"},
          {"Kernel → Patch[3] (\"Patching 11d41984 with 10ec0892 codec (AppleHDA 282.54)\") → "
           "Enabled",
           "true", "false"}},
         {},
         kAssumed},
    };
    // For each case the input must come back unchanged, the result must equal the after edit, and
    // a second run on the result must report no changes and return it as it is.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Dictionary config = edited(openCore(), c.before);
        const Dictionary expected = edited(config, c.after);
        // Kept aside so the test can tell whether config was changed by the call.
        const Dictionary user = config;
        auto route = qv::opencore::appleAlcConfig(config, kRequest);
        ASSERT_TRUE(route) << route.error();
        EXPECT_EQ(config, user) << "the user's configuration is not touched";
        EXPECT_EQ(route->config, expected);
        EXPECT_EQ(route->changes, c.changes);
        EXPECT_EQ(route->userSteps, c.steps);
        EXPECT_EQ(route->devicePath, c.devicePath);
        EXPECT_EQ(route->notes, std::vector<std::string>{});
        // Feeding the output back in checks that the route is idempotent: a configuration it has
        // already set up needs nothing more.
        auto again = qv::opencore::appleAlcConfig(route->config, kRequest);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->changes.empty()) << "the result needs no more changes";
        EXPECT_EQ(again->config, route->config);
    }
}

// A bare OpenCore configuration: DeviceProperties → Add is created holding only kAssumed's
// layout-id, no Delete is added, and NVRAM is not created at all.
TEST(AppleAlcRoute, EmptySectionsAreMadeAndWrongTypesRefused) {
    const Dictionary bare{{"Kernel", Dictionary{}}, {"Misc", Dictionary{}}};
    auto route = qv::opencore::appleAlcConfig(bare, kRequest);
    ASSERT_TRUE(route) << route.error();
    EXPECT_EQ(
        route->config,
        (Dictionary{
            {"Kernel", Dictionary{}},
            {"Misc", Dictionary{}},
            {"DeviceProperties",
             Dictionary{
                 {"Add", Dictionary{{kAssumed, Dictionary{{"layout-id", Data{11, 0, 0, 0}}}}}}}}}));
    EXPECT_EQ(route->userSteps.size(), 2u);

    // Each configuration has a section of the wrong type: a Dictionary where Kernel → Add should
    // be an Array, a device entry that is an integer, Audio as a string, KextsToPatch as a
    // Dictionary; the error must begin with the offending key path.
    for (const auto& [config, key] :
         {std::pair{Dictionary{{"Kernel", Dictionary{{"Add", Dictionary{}}}}}, "Kernel → Add"},
          std::pair{
              Dictionary{{"Kernel", Dictionary{}},
                         {"DeviceProperties", Dictionary{{"Add", Dictionary{{kAssumed, 1}}}}}},
              "DeviceProperties → Add → PciRoot(0x0)/Pci(0x1b,0x0)"},
          std::pair{Dictionary{{"Boot", Dictionary{}}, {"Devices", Dictionary{{"Audio", "No"}}}},
                    "Devices → Audio"},
          std::pair{
              Dictionary{{"Boot", Dictionary{}},
                         {"KernelAndKextPatches", Dictionary{{"KextsToPatch", Dictionary{}}}}},
              "KernelAndKextPatches → KextsToPatch"}}) {
        SCOPED_TRACE(key);
        auto refused = qv::opencore::appleAlcConfig(config, kRequest);
        ASSERT_FALSE(refused);
        // rfind from position 0 can only match at the start, so this is a prefix test on the error
        // text.
        EXPECT_EQ(refused.error().rfind(key, 0), 0u) << refused.error();
    }
    // A configuration with none of the keys of either layout is refused.
    EXPECT_FALSE(qv::opencore::appleAlcConfig(Dictionary{{"Other", 1}}, kRequest));
}

// Clover's KextsToPatch entries carry Name, Find, Replace and Comment with no Enabled key, so the
// route switches one off by adding Disabled true.
Dictionary cloverPatch(const Data& find, const Data& replace, const char* comment) {
    return {{"Comment", comment}, {"Find", find}, {"Name", "AppleHDA"}, {"Replace", replace}};
}

// The same route in Clover's keys: the layout goes under Devices → Properties, alcid= leaves Boot
// → Arguments, Devices → Audio → Inject becomes the string No, and the run's patch gets Disabled;
// Timeout, ResetHDA, SystemParameters and the other patch are untouched.
TEST(AppleAlcRoute, CloverGetsTheSameInItsOwnKeys) {
    const Dictionary clover{
        {"Boot", Dictionary{{"Arguments", "alcid=1 -v"}, {"Timeout", 5}}},
        {"Devices",
         Dictionary{{"Audio", Dictionary{{"Inject", "7"}, {"ResetHDA", true}}},
                    {"Properties", Dictionary{{"PciRoot(0x0)/Pci(0x1f,0x3)",
                                               Dictionary{{"layout-id", Data{7, 0, 0, 0}}}}}}}},
        {"KernelAndKextPatches",
         Dictionary{{"KextsToPatch",
                     Array{cloverPatch(Data{0x8b, 0x19, 0xd4, 0x11}, Data{0, 0, 0, 0},
                                       "Zeroing 11d4198b codec"),
                           cloverPatch(Data{1, 2, 3, 4}, Data{1, 2, 3, 5}, "someone else's")}}}},
        {"SystemParameters", Dictionary{{"InjectKexts", "Detect"}}}};
    auto route = qv::opencore::appleAlcConfig(clover, kRequest);
    ASSERT_TRUE(route) << route.error();

    Dictionary expected = clover;
    expected.dict("Boot")->set("Arguments", "-v");
    expected.dict("Devices")->dict("Audio")->set("Inject", "No");
    expected.dict("Devices")
        ->dict("Properties")
        ->dict("PciRoot(0x0)/Pci(0x1f,0x3)")
        ->set("layout-id", Data{11, 0, 0, 0});
    (*expected.dict("KernelAndKextPatches")->array("KextsToPatch"))[0].dict()->set("Disabled",
                                                                                   true);
    EXPECT_EQ(route->config, expected);
    // The existing Properties path is chosen over kAssumed, as in the OpenCore case.
    EXPECT_EQ(route->devicePath, "PciRoot(0x0)/Pci(0x1f,0x3)");
    EXPECT_EQ(
        route->changes,
        (std::vector<Mend>{{"Devices → Properties → PciRoot(0x0)/Pci(0x1f,0x3) → layout-id",
                            "<07000000>", "<0b000000>"},
                           {"Devices → Audio → Inject", "\"7\"", "\"No\""},
                           {"Boot → Arguments", "\"alcid=1 -v\"", "\"-v\""},
                           {"KernelAndKextPatches → KextsToPatch[0] (\"Zeroing 11d4198b codec\") → "
                            "Disabled",
                            "(none)", "true"}}));
    ASSERT_EQ(route->userSteps.size(), 1u);
    // The one step points at Clover's kexts folder rather than EFI/OC/Kexts.
    EXPECT_NE(route->userSteps[0].find("EFI/CLOVER/kexts/Other"), std::string::npos);

    auto again = qv::opencore::appleAlcConfig(route->config, kRequest);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->changes.empty());

    // With only Boot present, Devices is created with Properties holding the layout and Audio →
    // Inject set to No.
    auto bare = qv::opencore::appleAlcConfig(Dictionary{{"Boot", Dictionary{}}}, kRequest);
    ASSERT_TRUE(bare);
    EXPECT_EQ(
        bare->config,
        (Dictionary{
            {"Boot", Dictionary{}},
            {"Devices",
             Dictionary{{"Properties",
                         Dictionary{{kAssumed, Dictionary{{"layout-id", Data{11, 0, 0, 0}}}}}},
                        {"Audio", Dictionary{{"Inject", "No"}}}}}}));
}

// A Clover configuration already set up for the route but for what a case changes.
Dictionary clover() {
    // Passes the Clover route as it is, so each case's changes come only from its own before edit.
    return {{"Boot", Dictionary{}},
            {"Devices",
             Dictionary{{"Audio", Dictionary{{"Inject", "No"}}},
                        {"Properties",
                         Dictionary{{kAssumed, Dictionary{{"layout-id", Data{11, 0, 0, 0}}}}}}}}};
}

// The Key and Value pair that Clover lists under an Arbitrary entry's CustomProperties.
Dictionary customProperty(const char* key, qv::plist::Value value) {
    return {{"Key", key}, {"Value", std::move(value)}};
}

Dictionary& cloverDevices(Dictionary& config) {
    return *config.dict("Devices");
}

// Every layout Clover is given for the controller, under Devices → Properties or Devices →
// Arbitrary, becomes the one asked for, each change named.
TEST(AppleAlcRoute, CloverLeavesOneLayoutForTheController) {
    const struct Case {
        const char* what;
        Edit before;
        Edit after;
        std::vector<Mend> changes;
    } cases[] = {
        {"an alc-layout-id of the controller under Properties",
         [](Dictionary& c) {
             // An integer alc-layout-id under Properties is replaced by data, so the Mend reads
             // integer 3 to <0b000000>.
             cloverDevices(c).dict("Properties")->dict(kAssumed)->set("alc-layout-id", 3);
         },
         [](Dictionary& c) {
             cloverDevices(c)
                 .dict("Properties")
                 ->dict(kAssumed)
                 ->set("alc-layout-id", Data{11, 0, 0, 0});
         },
         {{std::string("Devices → Properties → ") + kAssumed + " → alc-layout-id", "integer 3",
           "<0b000000>"}}},
        {"layout-id and alc-layout-id under Arbitrary; a disabled one and other keys stay",
         [](Dictionary& c) {
             // Traced: in the first Arbitrary entry data 7 becomes data 11 and integer 7 becomes
             // integer 11, each keeping its type, while the disabled layout-id and the model key
             // stay; in the second entry, which has no PciAddr, the string "1" becomes data 11 and
             // the entry already at 11 brings no Mend.
             Dictionary disabled = customProperty("layout-id", Data{5, 0, 0, 0});
             disabled.set("Disabled", true);
             const Array first{customProperty("model", "HDA"),
                               customProperty("layout-id", Data{7, 0, 0, 0}),
                               customProperty("alc-layout-id", 7), disabled};
             const Array second{customProperty("layout-id", "1"),
                                customProperty("layout-id", Data{11, 0, 0, 0})};
             cloverDevices(c).set("Arbitrary", Array{Dictionary{{"PciAddr", "00:1B.00"},
                                                                {"CustomProperties", first}},
                                                     Dictionary{{"CustomProperties", second}}});
         },
         [](Dictionary& c) {
             Array& arbitrary = *cloverDevices(c).array("Arbitrary");
             Array& first = *arbitrary[0].dict()->array("CustomProperties");
             first[1].dict()->set("Value", Data{11, 0, 0, 0});
             first[2].dict()->set("Value", 11);
             Array& second = *arbitrary[1].dict()->array("CustomProperties");
             second[0].dict()->set("Value", Data{11, 0, 0, 0});
         },
         {{"Devices → Arbitrary[0] (00:1B.00) → CustomProperties[1] (layout-id) → Value",
           "<07000000>", "<0b000000>"},
          {"Devices → Arbitrary[0] (00:1B.00) → CustomProperties[2] (alc-layout-id) → Value",
           "integer 7", "integer 11"},
          {"Devices → Arbitrary[1] → CustomProperties[0] (layout-id) → Value", "\"1\"",
           "<0b000000>"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // edited(clover(), c.before) is built twice, once for the expected result and once as
        // input, which works because the edits are deterministic.
        const Dictionary expected = edited(edited(clover(), c.before), c.after);
        auto route = qv::opencore::appleAlcConfig(edited(clover(), c.before), kRequest);
        ASSERT_TRUE(route) << route.error();
        EXPECT_EQ(route->config, expected);
        EXPECT_EQ(route->changes, c.changes);
        auto again = qv::opencore::appleAlcConfig(route->config, kRequest);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->changes.empty()) << "the result needs no more changes";
    }
}

// What the copy leaves that may still fight AppleALC's layout is a note: boot-args NVRAM keeps,
// two builds of AppleALC, and the kexts the route loads missing from an EFI/OC folder's Kexts.
TEST(AppleAlcRoute, OpenCoreNotesWhatMayStillFightTheLayout) {
    qv::test::TemporaryFolder root;
    const std::filesystem::path oc = root / "EFI" / "OC";
    // Lilu.kext is present in EFI/OC/Kexts, so only AppleALC.kext is reported missing; the Other
    // folder has an empty Kexts but is not an EFI/OC folder, so no note comes from it.
    std::filesystem::create_directories(oc / "Kexts" / "Lilu.kext");
    std::filesystem::create_directories(root / "Other" / "Kexts");
    const std::string deleteNote =
        std::string("NVRAM → Delete → ") + kGuid +
        " does not list boot-args: OpenCore writes the boot-args of NVRAM → Add only where NVRAM "
        "holds none, so an alcid= stored there by an earlier boot survives and wins over the "
        "layout-id. Add \"boot-args\" to that list, or reset NVRAM once.";
    const struct Case {
        const char* what;
        Edit edit;
        std::optional<std::filesystem::path> folder;
        std::vector<std::string> notes;
    } cases[] = {
        {"nothing left to fight it", [](Dictionary&) {}, std::nullopt, {}},
        {"no NVRAM → Delete",
         [](Dictionary& c) { c.dict("NVRAM")->erase("Delete"); },
         std::nullopt,
         {deleteNote}},
        {"an NVRAM → Delete of other variables",
         [](Dictionary& c) {
             c.dict("NVRAM")->set("Delete", Dictionary{{kGuid, Array{"csr-active-config"}}});
         },
         std::nullopt,
         {deleteNote}},
        {"AppleALCU enabled with AppleALC",
         [](Dictionary& c) { kexts(c).push_back(kext("AppleALCU.kext", true)); },
         std::nullopt,
         {"Kernel → Add[3] (AppleALCU.kext) is enabled as well as Kernel → Add[2] "
          "(AppleALC.kext): they are two builds of the same plug-in, and only one may load. Keep "
          "AppleALC.kext and set the other's Enabled to false."}},
        {"AppleALCU disabled",
         [](Dictionary& c) { kexts(c).push_back(kext("AppleALCU.kext", false)); },
         std::nullopt,
         {}},
        {"an EFI/OC folder whose Kexts lacks AppleALC",
         [](Dictionary&) {},
         oc,
         {"Kernel → Add[2] loads AppleALC.kext, which is not in " + (oc / "Kexts").string() +
          ": put AppleALC.kext there."}},
        {"another folder's Kexts is not OpenCore's", [](Dictionary&) {}, root / "Other", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is the only field changed from kRequest, so the notes differ only by each
        // case's edit and folder.
        qv::opencore::AppleAlcRequest request = kRequest;
        request.configFolder = c.folder;
        auto route = qv::opencore::appleAlcConfig(edited(openCore(), c.edit), request);
        ASSERT_TRUE(route) << route.error();
        EXPECT_EQ(route->notes, c.notes);
    }
}

}  // namespace
