/*
 * Tests mendOpenCoreConfig and mendCloverConfig, which edit a configuration in place and return
 * one Mend per changed value: key path, old value and new value, with an empty new value for a
 * removed key. Each case checks both the returned mends and the edited dictionary, then mends the
 * result again and expects nothing, so a mend must be idempotent. mendText turns a Mend into one
 * line.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "opencore/ConfigMends.h"

// What the merged copy of a user's configuration changes so that nothing overrides the patched
// driver: only the value concerned, everything else as it was.
namespace {

using qv::opencore::Mend;
using qv::plist::Array;
using qv::plist::Data;
using qv::plist::Dictionary;

constexpr const char* kGuid = "7C436110-AB2A-4BBB-A880-FE41995C9F82";

// Gives the text's bytes as Data, for boot-args stored as data.
Data bytesOf(const std::string& text) {
    return Data(text.begin(), text.end());
}

Dictionary kext(const char* bundle, bool enabled) {
    // The Comment field shows that a mend changes only Enabled.
    return {{"BundlePath", bundle}, {"Comment", "mine"}, {"Enabled", enabled}};
}

Dictionary withBootArgs(qv::plist::Value args) {
    // The csr sibling shows that only boot-args is touched.
    return {{"NVRAM", Dictionary{{"Add", Dictionary{{kGuid, Dictionary{{"boot-args", args},
                                                                       {"csr", Data{0}}}}}}}}};
}

TEST(ConfigMends, OnlyWhatOverridesThePatchedDriverChanges) {
    const std::string bootArgsKey = std::string("NVRAM → Add → ") + kGuid + " → boot-args";
    // Each case sets clover to pick which mend runs. The cases pin the following: each enabled
    // AppleALC or AppleALCU is disabled in place, with index and path in the key. alcid= arguments
    // leave and the rest are rejoined with single spaces, so "-v  alcid=29 keepsyms=1 alcid=1"
    // becomes "-v keepsyms=1". Data stays Data but shows as quoted text. myalcid=3 stays.
    // PciRoot(0x00)/Pci(0x1F,0x03) loses layout-id but keeps hda-gfx, while the spelling listed
    // first keeps its own. A numeric Clover Arguments is left alone.
    const struct Case {
        const char* what;
        bool clover;
        Dictionary config;
        Dictionary mended;
        std::vector<Mend> mends;
    } cases[] = {
        {"enabled AppleALC and AppleALCU are disabled in place; a disabled one and others stay",
         false,
         {{"Kernel", Dictionary{{"Add", Array{kext("Lilu.kext", true), kext("AppleALC.kext", true),
                                              kext("Sub/AppleALCU.kext", true),
                                              kext("AppleALC.kext", false)}}}}},
         {{"Kernel", Dictionary{{"Add", Array{kext("Lilu.kext", true), kext("AppleALC.kext", false),
                                              kext("Sub/AppleALCU.kext", false),
                                              kext("AppleALC.kext", false)}}}}},
         {{"Kernel → Add[1] (AppleALC.kext) → Enabled", "true", "false"},
          {"Kernel → Add[2] (Sub/AppleALCU.kext) → Enabled", "true", "false"}}},
        {"alcid= leaves boot-args, every other argument kept in order",
         false,
         withBootArgs("-v  alcid=29 keepsyms=1 alcid=1"),
         withBootArgs("-v keepsyms=1"),
         {{bootArgsKey, "\"-v  alcid=29 keepsyms=1 alcid=1\"", "\"-v keepsyms=1\""}}},
        {"boot-args held as data stay data",
         false,
         withBootArgs(bytesOf("alcid=11")),
         withBootArgs(bytesOf("")),
         {{bootArgsKey, "\"alcid=11\"", "\"\""}}},
        {"boot-args without alcid= and an argument that only contains it stay",
         false,
         withBootArgs("-v myalcid=3"),
         withBootArgs("-v myalcid=3"),
         {}},
        {"a second spelling of the controller loses its layout-id; other devices keep theirs",
         false,
         {{"DeviceProperties",
           Dictionary{{"Add", Dictionary{{"PciRoot(0x0)/Pci(0x1f,0x3)",
                                          Dictionary{{"layout-id", Data{1, 0, 0, 0}}}},
                                         {"PciRoot(0x00)/Pci(0x1F,0x03)",
                                          Dictionary{{"layout-id", Data{3, 0, 0, 0}},
                                                     {"hda-gfx", "onboard-1"}}},
                                         {"PciRoot(0x0)/Pci(0x1b,0x0)",
                                          Dictionary{{"layout-id", Data{5, 0, 0, 0}}}}}}}}},
         {{"DeviceProperties",
           Dictionary{{"Add", Dictionary{{"PciRoot(0x0)/Pci(0x1f,0x3)",
                                          Dictionary{{"layout-id", Data{1, 0, 0, 0}}}},
                                         {"PciRoot(0x00)/Pci(0x1F,0x03)",
                                          Dictionary{{"hda-gfx", "onboard-1"}}},
                                         {"PciRoot(0x0)/Pci(0x1b,0x0)",
                                          Dictionary{{"layout-id", Data{5, 0, 0, 0}}}}}}}}},
         {{"DeviceProperties → Add → PciRoot(0x00)/Pci(0x1F,0x03) → layout-id", "<03000000>", ""}}},
        {"Clover: alcid= leaves Boot → Arguments",
         true,
         {{"Boot", Dictionary{{"Arguments", "alcid=3 -v"}, {"Timeout", 5}}}},
         {{"Boot", Dictionary{{"Arguments", "-v"}, {"Timeout", 5}}}},
         {{"Boot → Arguments", "\"alcid=3 -v\"", "\"-v\""}}},
        {"Clover: a configuration of other values is left alone",
         true,
         {{"Boot", Dictionary{{"Arguments", 3}}}, {"GUI", Dictionary{}}},
         {{"Boot", Dictionary{{"Arguments", 3}}}, {"GUI", Dictionary{}}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dictionary config = c.config;
        // Each mend works on a copy, so the case table stays as written.
        const std::vector<Mend> mends = c.clover ? qv::opencore::mendCloverConfig(config)
                                                 : qv::opencore::mendOpenCoreConfig(config);
        EXPECT_EQ(mends, c.mends);
        EXPECT_EQ(config, c.mended);
        // Mending the already-mended copy must report no further change.
        Dictionary again = config;
        EXPECT_TRUE((c.clover ? qv::opencore::mendCloverConfig(again)
                              : qv::opencore::mendOpenCoreConfig(again))
                        .empty())
            << "a mended configuration needs no more";
    }
}

TEST(ConfigMends, TextNamesKeyOldAndNewValue) {
    // A changed value reads "key: old changed to new".
    EXPECT_EQ(qv::opencore::mendText({"Boot → Arguments", "\"alcid=3 -v\"", "\"-v\""}),
              "Boot → Arguments: \"alcid=3 -v\" changed to \"-v\"");
    // An empty new value reads "removed" instead.
    EXPECT_EQ(qv::opencore::mendText({"DeviceProperties → Add → X → layout-id", "<03000000>", ""}),
              "DeviceProperties → Add → X → layout-id: <03000000> removed");
}

}  // namespace
