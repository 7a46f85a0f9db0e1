/*
 * Tests the OpenCore merge. `mergeAdditions` writes a run's `Additions` into a config dictionary
 * in place and returns one line for each user value it replaced or dropped. `mergeOpenCoreConfig`
 * wraps it for a loaded file: it refuses, by a named error, values of the wrong type where the
 * additions must go, and it keeps the file's format. `layoutIdDevicePath` reads back which
 * controller a config gives a layout. Several tests merge a second time and expect no change, so
 * the merge must put the run's entries where it would find them again.
 */
#include <gtest/gtest.h>

#include "opencore/ConfigMerge.h"
#include "opencore/Entries.h"

namespace {

using qv::opencore::Additions;
using qv::plist::Array;
using qv::plist::Data;
using qv::plist::Dictionary;

// Builds a user's Kernel → Patch entry with one-byte Find and Replace, so a test can match or miss
// a run patch by Identifier and Find alone.
Dictionary patch(const char* identifier, std::uint8_t find, std::uint8_t replace,
                 const char* comment) {
    return Dictionary{{"Comment", comment},
                      {"Find", Data{find}},
                      {"Identifier", identifier},
                      {"Replace", Data{replace}}};
}

// The Comment repeats the bundle path, so a replaced entry is reported with that path both as its
// name and as its quoted comment.
Dictionary kext(const char* bundle) {
    return Dictionary{{"BundlePath", bundle}, {"Comment", bundle}};
}

// Fields in order: the kernel patches, the Kernel → Add entry, the controller's device path and
// its layout-id. Data{7, 0, 0, 0} is layout 7 as four bytes, least significant first.
Additions runAdditions() {
    return Additions{Array{qv::opencore::kernelPatch(Data{1}, Data{9}, "one"),
                           qv::opencore::kernelPatch(Data{2}, Data{8}, "two")},
                     qv::opencore::enablerKernelAdd(), "PciRoot(0x0)/Pci(0x1f,0x3)",
                     Data{7, 0, 0, 0}};
}

// An empty config gets every section created, and the answer is empty because nothing of the
// user's was replaced.
TEST(OpenCoreMerge, NewConfigurationHoldsOnlyTheAdditions) {
    Dictionary config;
    const Additions additions = runAdditions();
    EXPECT_EQ(qv::opencore::mergeAdditions(config, additions), std::vector<std::string>{});
    const Dictionary expected{
        {"DeviceProperties",
         Dictionary{{"Add", Dictionary{{"PciRoot(0x0)/Pci(0x1f,0x3)",
                                        Dictionary{{"layout-id", Data{7, 0, 0, 0}}}}}}}},
        {"Kernel",
         Dictionary{{"Add", Array{additions.kernelAdd}}, {"Patch", additions.kernelPatches}}}};
    EXPECT_EQ(config, expected);
}

// The user's controller key is an upper-case spelling of the run's path, so its layout-id is
// changed in place under that spelling. The "#" key and the other device are left as they are.
TEST(OpenCoreMerge, UsersEntriesStayInOrderAndTheRunsReplaceTheirOwn) {
    const Dictionary hdaProperties{
        {"AAPL,slot-name", "Internal"}, {"layout-id", Data{1, 0, 0, 0}}, {"hda-gfx", "onboard-1"}};
    Dictionary config{
        {"#WARNING - 1", "keep me"},
        {"DeviceProperties",
         Dictionary{{"Add", Dictionary{{"#PciRoot(0x0)/Pci(0x1f,0x3)", Dictionary{}},
                                       {"PciRoot(0x0)/Pci(0x2,0x0)", Dictionary{{"a", 1}}},
                                       {"PCIROOT(0X0)/PCI(0X1F,0X3)", hdaProperties}}},
                    {"Delete", Dictionary{}}}},
        {"Kernel",
         Dictionary{
             {"Add", Array{kext("Lilu.kext"), kext("DUVIdovezi.kext"), kext("VirtualSMC.kext")}},
             {"Patch",
              Array{patch("com.apple.driver.AppleRTC", 1, 0, "rtc"),
                    patch("com.apple.driver.AppleHDA", 2, 5, "old two"),
                    patch("com.apple.driver.AppleHDA", 3, 5, "user's own"), "not a dictionary",
                    patch("com.apple.driver.AppleHDA", 2, 6, "old two again")}},
             {"Quirks", Dictionary{{"XhciPortLimit", false}}}}},
        {"Misc", Dictionary{}}};
    const Additions additions = runAdditions();
    // In Kernel → Add, the user's entry with the enabler's bundle path is replaced at its own
    // position, not appended. In Kernel → Patch, the two AppleHDA entries whose Find is 2 are
    // replaced by run patch "two" at the first one's index, and the second is dropped. The
    // AppleRTC entry with Find 1 is kept because its Identifier differs, so "one" goes to the end.
    const auto replaced = qv::opencore::mergeAdditions(config, additions);

    Dictionary properties = hdaProperties;
    properties.set("layout-id", Data{7, 0, 0, 0});
    const Dictionary expected{
        {"#WARNING - 1", "keep me"},
        {"DeviceProperties",
         Dictionary{{"Add", Dictionary{{"#PciRoot(0x0)/Pci(0x1f,0x3)", Dictionary{}},
                                       {"PciRoot(0x0)/Pci(0x2,0x0)", Dictionary{{"a", 1}}},
                                       {"PCIROOT(0X0)/PCI(0X1F,0X3)", properties}}},
                    {"Delete", Dictionary{}}}},
        {"Kernel",
         Dictionary{{"Add", Array{kext("Lilu.kext"), additions.kernelAdd, kext("VirtualSMC.kext")}},
                    {"Patch", Array{patch("com.apple.driver.AppleRTC", 1, 0, "rtc"),
                                    additions.kernelPatches[1],
                                    patch("com.apple.driver.AppleHDA", 3, 5, "user's own"),
                                    "not a dictionary", additions.kernelPatches[0]}},
                    {"Quirks", Dictionary{{"XhciPortLimit", false}}}}},
        {"Misc", Dictionary{}}};
    EXPECT_EQ(config, expected);
    // Lines follow the sections in order: the layout-id first, with both values as hex in angle
    // brackets, then Add, then each dropped Patch entry in array order.
    EXPECT_EQ(replaced, (std::vector<std::string>{
                            "DeviceProperties → Add → PCIROOT(0X0)/PCI(0X1F,0X3) → layout-id: "
                            "<01000000> changed to <07000000>",
                            "Kernel → Add entry DUVIdovezi.kext \"DUVIdovezi.kext\"",
                            "Kernel → Patch entry com.apple.driver.AppleHDA \"old two\"",
                            "Kernel → Patch entry com.apple.driver.AppleHDA \"old two again\""}));

    // Merging the merged config again must leave it equal, since the run's entries now stand where
    // the merge looks for them.
    Dictionary again = config;
    qv::opencore::mergeAdditions(again, additions);
    EXPECT_EQ(again, config);
}

// Patches "a" and "c" share Find 1. Expected order [x, a, c, b]: "x" has another Identifier and
// stays first, and the run's Find-1 patches sit next to each other. A second merge then finds them
// together and rebuilds the same order.
TEST(OpenCoreMerge, PatchesOfOneFindStayTogetherSoASecondMergeChangesNothing) {
    Dictionary config{{"Kernel", Dictionary{{"Patch", Array{patch("x", 1, 0, "other")}}}}};
    Additions additions = runAdditions();
    additions.kernelPatches = {qv::opencore::kernelPatch(Data{1}, Data{9}, "a"),
                               qv::opencore::kernelPatch(Data{2}, Data{8}, "b"),
                               qv::opencore::kernelPatch(Data{1}, Data{7}, "c")};
    qv::opencore::mergeAdditions(config, additions);
    const Array& patches = *config.dict("Kernel")->array("Patch");
    ASSERT_EQ(patches.size(), 4u);
    EXPECT_EQ(patches[1], additions.kernelPatches[0]);
    EXPECT_EQ(patches[2], additions.kernelPatches[2]);
    EXPECT_EQ(patches[3], additions.kernelPatches[1]);
    Dictionary again = config;
    qv::opencore::mergeAdditions(again, additions);
    EXPECT_EQ(again, config);
}

// A section of the wrong type is replaced by a fresh one and named with "(of the wrong type)".
// Patch then holds just the run's two patches.
TEST(OpenCoreMerge, SectionsOfTheWrongTypeAreReplacedAndNamed) {
    Dictionary config{{"DeviceProperties", Dictionary{{"Add", Array{}}}},
                      {"Kernel", Dictionary{{"Add", "text"}, {"Patch", Dictionary{}}}}};
    const auto replaced = qv::opencore::mergeAdditions(config, runAdditions());
    EXPECT_EQ(replaced, (std::vector<std::string>{"DeviceProperties → Add (of the wrong type)",
                                                  "Kernel → Add (of the wrong type)",
                                                  "Kernel → Patch (of the wrong type)"}));
    EXPECT_EQ(config.dict("Kernel")->array("Patch")->size(), 2u);

    // When Kernel itself is an integer, only "Kernel" is named. The missing DeviceProperties is
    // created without a line.
    Dictionary notADictionary{{"Kernel", 1}};
    EXPECT_EQ(qv::opencore::mergeAdditions(notADictionary, runAdditions()),
              std::vector<std::string>{"Kernel (of the wrong type)"});
}

// Where the additions must go, a value of another type is refused by name and nothing changes.
TEST(OpenCoreMerge, ValuesOfTheWrongTypeAreRefusedByName) {
    // Each refusal is only the start of the error text, so the message may go on after it.
    const struct {
        Dictionary config;
        const char* refusal;
    } cases[] = {
        {Dictionary{{"Kernel", 1}},
         "Kernel is an integer, not a dictionary as the boot loader needs: correct it in your "
         "config.plist and run again"},
        {Dictionary{{"Kernel", Dictionary{{"Add", Dictionary{}}}}},
         "Kernel → Add is a dictionary, not an array"},
        {Dictionary{{"Kernel", Dictionary{{"Patch", "text"}}}}, "Kernel → Patch is a string"},
        {Dictionary{{"DeviceProperties", Array{}}}, "DeviceProperties is an array"},
        {Dictionary{{"DeviceProperties", Dictionary{{"Add", Data{1}}}}},
         "DeviceProperties → Add is data"},
        {Dictionary{{"DeviceProperties",
                     Dictionary{{"Add", Dictionary{{"PciRoot(0x00)/Pci(0x1F,0x03)", true}}}}}},
         "DeviceProperties → Add → PciRoot(0x00)/Pci(0x1F,0x03) is a Boolean"},
    };
    for (const auto& c : cases) {
        const qv::plist::DictionaryFile user{c.config, qv::plist::Format::Binary};
        auto merged = qv::opencore::mergeOpenCoreConfig(user, runAdditions());
        ASSERT_FALSE(merged) << c.refusal;
        // `rfind(refusal, 0)` returns 0 only when the error begins with the refusal.
        EXPECT_EQ(merged.error().rfind(c.refusal, 0), 0u) << merged.error();
    }
    // A wrong-typed value under another device's path is neither refused nor changed, and the file
    // keeps its binary format.
    const Dictionary otherDevice{
        {"DeviceProperties", Dictionary{{"Add", Dictionary{{"PciRoot(0x0)/Pci(0x2,0x0)", 1}}}}}};
    auto merged =
        qv::opencore::mergeOpenCoreConfig({otherDevice, qv::plist::Format::Binary}, runAdditions());
    ASSERT_TRUE(merged) << "another device's entry is not the run's to judge";
    EXPECT_EQ(merged->file.format, qv::plist::Format::Binary);
    EXPECT_EQ(
        *merged->file.root.dict("DeviceProperties")->dict("Add")->find("PciRoot(0x0)/Pci(0x2,0x0)"),
        qv::plist::Value(1));
}

// The controller's layout-id is named with its old and new value where it changes, and not at
// all where the user's file already gives the run's.
TEST(OpenCoreMerge, TheLayoutIdReplacedIsNamedWithItsValues) {
    // Builds a config whose controller entry uses exactly the run's spelling and has the given
    // layout-id.
    const auto merged = [](qv::plist::Value layout) {
        Dictionary config{
            {"DeviceProperties",
             Dictionary{{"Add", Dictionary{{"PciRoot(0x0)/Pci(0x1f,0x3)",
                                            Dictionary{{"layout-id", std::move(layout)}}}}}}}};
        return qv::opencore::mergeAdditions(config, runAdditions());
    };
    // A value of another type is described by its type and number, and data is shown as hex.
    EXPECT_EQ(merged(1), (std::vector<std::string>{
                             "DeviceProperties → Add → PciRoot(0x0)/Pci(0x1f,0x3) → layout-id: "
                             "integer 1 changed to <07000000>"}));
    // A layout-id that already equals the run's bytes produces no line.
    EXPECT_TRUE(merged(Data{7, 0, 0, 0}).empty());
}

// One controller, one layout-id: its first entry, in whatever spelling, gets the run's; other
// spellings lose theirs and keep their other properties.
TEST(OpenCoreMerge, OneControllerKeepsOneLayoutIdWhateverItsSpelling) {
    // Both keys name the same controller with different zeros and letter case.
    Dictionary config{
        {"DeviceProperties",
         Dictionary{{"Add", Dictionary{{"PciRoot(0x00)/Pci(0x1F,0x03)",
                                        Dictionary{{"layout-id", Data{1}}}},
                                       {"PciRoot(0x0)/Pci(0x1f,0x003)",
                                        Dictionary{{"layout-id", Data{2}}, {"model", "HDA"}}}}}}}};
    const auto replaced = qv::opencore::mergeAdditions(config, runAdditions());
    // The removal from the later spelling is reported before the change to the first.
    EXPECT_EQ(replaced, (std::vector<std::string>{
                            "DeviceProperties → Add → PciRoot(0x0)/Pci(0x1f,0x003) → layout-id: "
                            "<02> removed",
                            "DeviceProperties → Add → PciRoot(0x00)/Pci(0x1F,0x03) → layout-id: "
                            "<01> changed to <07000000>"}));
    EXPECT_EQ(
        *config.dict("DeviceProperties")->dict("Add"),
        (Dictionary{{"PciRoot(0x00)/Pci(0x1F,0x03)", Dictionary{{"layout-id", Data{7, 0, 0, 0}}}},
                    {"PciRoot(0x0)/Pci(0x1f,0x003)", Dictionary{{"model", "HDA"}}}}));
}

// The "#" key is not a well-formed path and the 0x2 device has no layout-id, so the 0x1f
// controller is the first match. Its layout-id is an integer, which still counts. The later 0x1b
// entry is never reached.
TEST(OpenCoreMerge, LayoutIdDevicePathIsTheFirstWellFormedOneWithALayout) {
    const Dictionary config{
        {"DeviceProperties",
         Dictionary{
             {"Add", Dictionary{{"#PciRoot(0x0)/Pci(0x1b,0x0)", Dictionary{{"layout-id", 1}}},
                                {"PciRoot(0x0)/Pci(0x2,0x0)", Dictionary{{"model", "x"}}},
                                {"PciRoot(0x0)/Pci(0x1f,0x3)", Dictionary{{"layout-id", 7}}},
                                {"PciRoot(0x0)/Pci(0x1b,0x0)", Dictionary{{"layout-id", 1}}}}}}}};
    EXPECT_EQ(qv::opencore::layoutIdDevicePath(config), "PciRoot(0x0)/Pci(0x1f,0x3)");
    // A DeviceProperties that is not a dictionary gives no path.
    EXPECT_EQ(qv::opencore::layoutIdDevicePath(Dictionary{{"DeviceProperties", 1}}), std::nullopt);
}

}  // namespace
