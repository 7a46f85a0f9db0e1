/*
 * Tests the Clover output. `bootLoaderPatches` turns the engine's hex-text patches into
 * KextsToPatch entries. `mergeKextPatches` swaps the user's AppleHDA entries for the run's and
 * returns the ones it removed. `setAudioInject` writes the layout as text and returns the old
 * value it replaced. `mergeCloverConfig` combines them for a loaded file, refuses mistyped
 * sections by name and keeps the format, and `cloverChanges` and the line helpers word what was
 * replaced.
 */
#include <gtest/gtest.h>

#include "output/CloverConfig.h"

namespace {

using qv::plist::Array;
using qv::plist::Data;
using qv::plist::Dictionary;
using qv::plist::Value;

// An entry with a one-byte Find and Replace 00, which tells entries apart by name and Find.
Dictionary kextPatch(const char* name, std::uint8_t find) {
    return Dictionary{{"Name", name}, {"Find", Data{find}}, {"Replace", Data{0}}};
}

// Dereferences without a check, so it is called only where a merge has created both levels.
const Array& kextsToPatch(const Dictionary& config) {
    return *config.dict("KernelAndKextPatches")->array("KextsToPatch");
}

// The engine's hex texts become data: "8408ec10" gives {0x84, 0x08, 0xec, 0x10}. Occurrences is
// dropped and the Name AppleHDA is added first.
TEST(CloverConfig, BootLoaderPatchesCarryTheBytesOfTheHexTextsAndNoOccurrences) {
    const Array engine{Dictionary{{"Find", "8408ec10"},
                                  {"Replace", "00000000"},
                                  {"Comment", "Zeroing 10ec0884 codec"},
                                  {"Occurrences", 2}},
                       Dictionary{{"Find", "8508ec10"},
                                  {"Replace", "6902ec10"},
                                  {"Comment", "Patching 10ec0885 with 10ec0269 codec"},
                                  {"Occurrences", 2}}};
    const Array expected{Dictionary{{"Name", "AppleHDA"},
                                    {"Find", Data{0x84, 0x08, 0xec, 0x10}},
                                    {"Replace", Data{0, 0, 0, 0}},
                                    {"Comment", "Zeroing 10ec0884 codec"}},
                         Dictionary{{"Name", "AppleHDA"},
                                    {"Find", Data{0x85, 0x08, 0xec, 0x10}},
                                    {"Replace", Data{0x69, 0x02, 0xec, 0x10}},
                                    {"Comment", "Patching 10ec0885 with 10ec0269 codec"}}};
    EXPECT_EQ(qv::output::bootLoaderPatches(engine), expected);
}

// The layout is written as the string "28", not an integer, and the sections appear in the order
// the calls created them.
TEST(CloverConfig, NewConfigurationHoldsOnlyThePatchesAndTheLayout) {
    Dictionary config;
    const Array patches{kextPatch("AppleHDA", 1), kextPatch("AppleHDA", 2)};
    qv::output::mergeKextPatches(config, patches);
    qv::output::setAudioInject(config, 28);
    const Dictionary expected{{"KernelAndKextPatches", Dictionary{{"KextsToPatch", patches}}},
                              {"Devices", Dictionary{{"Audio", Dictionary{{"Inject", "28"}}}}}};
    EXPECT_EQ(config, expected);
}

// Only dictionaries named AppleHDA are removed. The non-dictionary entry and the nameless one stay
// in place, and the run's patch goes at the end.
TEST(CloverConfig, OtherKextsStayInOrderAndOldDriverEntriesGo) {
    Dictionary config{
        {"GUI", Dictionary{{"Theme", "embedded"}}},
        {"KernelAndKextPatches",
         Dictionary{{"Debug", false},
                    {"KextsToPatch",
                     Array{kextPatch("IOAHCIFamily", 1), kextPatch("AppleHDA", 2),
                           "not a dictionary", kextPatch("AppleHDA", 3),
                           Dictionary{{"Comment", "no name"}}, kextPatch("AirPortBrcm4360", 4)}}}}};
    const Array run{kextPatch("AppleHDA", 9)};
    EXPECT_EQ(qv::output::mergeKextPatches(config, run),
              (Array{kextPatch("AppleHDA", 2), kextPatch("AppleHDA", 3)}))
        << "the user's own driver entries are answered, to be named";
    EXPECT_EQ(
        kextsToPatch(config),
        (Array{kextPatch("IOAHCIFamily", 1), "not a dictionary", Dictionary{{"Comment", "no name"}},
               kextPatch("AirPortBrcm4360", 4), kextPatch("AppleHDA", 9)}));
    EXPECT_EQ(*config.dict("KernelAndKextPatches")->find("Debug"), Value(false));
    EXPECT_EQ(config.keys(), (std::vector<std::string>{"GUI", "KernelAndKextPatches"}));

    // The run's own AppleHDA entry is swapped out again but not counted as the user's.
    EXPECT_TRUE(qv::output::mergeKextPatches(config, run).empty())
        << "the run's own patches merged again are not reported as replaced";
    // An empty run still removes the AppleHDA entry, leaving the four other entries.
    qv::output::mergeKextPatches(config, {});
    EXPECT_EQ(kextsToPatch(config).size(), 4u) << "a second merge leaves no driver entry behind";
}

// A Comment names the entry when there is one; otherwise its Find and Replace bytes are shown as
// hex.
TEST(CloverConfig, ReplacedEntriesAreNamedByCommentOrBytes) {
    Dictionary withComment = kextPatch("AppleHDA", 0xab);
    withComment.set("Comment", "my ALC1220 patch");
    EXPECT_EQ(qv::output::replacedPatchLine(withComment),
              "Your config.plist's KextsToPatch entry for AppleHDA \"my ALC1220 patch\" is "
              "replaced by this run's patches.");
    EXPECT_EQ(qv::output::replacedPatchLine(kextPatch("AppleHDA", 0xab)),
              "Your config.plist's KextsToPatch entry for AppleHDA Find ab Replace 00 is "
              "replaced by this run's patches.");
    EXPECT_EQ(qv::output::replacedInjectLine("integer 1", 7),
              "Your config.plist's Devices/Audio/Inject integer 1 is replaced by \"7\".");
}

// An Inject replaced is named by its value, whatever its type.
TEST(CloverConfig, TheInjectReplacedIsNamedByItsValue) {
    // Strings are quoted, integers and Booleans get their type name, and data is shown as hex.
    // Both "7" and integer 7 count as the layout already set, so nothing is named.
    const struct {
        qv::plist::Value inject;
        std::optional<std::string> named;
    } cases[] = {
        {"12", "\"12\""},     {"No", "\"No\""},    {1, "integer 1"},  {true, "boolean true"},
        {Data{0x0c}, "<0c>"}, {"7", std::nullopt}, {7, std::nullopt},
    };
    for (const auto& c : cases) {
        Dictionary config{{"Devices", Dictionary{{"Audio", Dictionary{{"Inject", c.inject}}}}}};
        EXPECT_EQ(qv::output::setAudioInject(config, 7), c.named);
    }
}

TEST(CloverConfig, SectionsOfTheWrongTypeAreReplaced) {
    // Each case mistypes both sections, which the two setters replace without complaint.
    const Dictionary cases[] = {
        Dictionary{{"KernelAndKextPatches", "a string"}, {"Devices", Array{}}},
        Dictionary{{"KernelAndKextPatches", Dictionary{{"KextsToPatch", 7}}},
                   {"Devices", Dictionary{{"Audio", "a string"}}}},
    };
    const Array run{kextPatch("AppleHDA", 1)};
    for (Dictionary config : cases) {
        qv::output::mergeKextPatches(config, run);
        qv::output::setAudioInject(config, 3);
        EXPECT_EQ(kextsToPatch(config), run);
        EXPECT_EQ(*config.dict("Devices")->dict("Audio"), (Dictionary{{"Inject", "3"}}));
    }
}

// Inject keeps its place after ResetHDA, and the other Audio settings stay.
TEST(CloverConfig, InjectKeepsTheOtherAudioSettings) {
    Dictionary config{
        {"Devices", Dictionary{{"Audio", Dictionary{{"ResetHDA", true}, {"Inject", 1}}}}}};
    EXPECT_EQ(qv::output::setAudioInject(config, 7), "integer 1") << "the value it replaced";
    EXPECT_EQ(*config.dict("Devices")->dict("Audio"),
              (Dictionary{{"ResetHDA", true}, {"Inject", "7"}}));
    // The second call finds "7" already there and names nothing.
    EXPECT_EQ(qv::output::setAudioInject(config, 7), std::nullopt) << "the same layout again";
}

// Where the run must write, a value of another type is refused by name; the layout's sections
// only when there is a layout to set.
TEST(CloverConfig, MergeRefusesValuesOfTheWrongTypeByName) {
    const Array run{kextPatch("AppleHDA", 1)};
    const struct {
        Dictionary config;
        std::optional<std::int64_t> layout;
        const char* refusal;
    } cases[] = {
        {Dictionary{{"KernelAndKextPatches", "a string"}}, 7,
         "KernelAndKextPatches is a string, not a dictionary as the boot loader needs: correct "
         "it in your config.plist and run again"},
        {Dictionary{{"KernelAndKextPatches", Dictionary{{"KextsToPatch", 7}}}}, 7,
         "KernelAndKextPatches → KextsToPatch is an integer, not an array"},
        {Dictionary{{"Devices", Array{}}}, 7, "Devices is an array, not a dictionary"},
        {Dictionary{{"Devices", Dictionary{{"Audio", "a string"}}}}, 7,
         "Devices → Audio is a string, not a dictionary"},
    };
    for (const auto& c : cases) {
        auto merged =
            qv::output::mergeCloverConfig({c.config, qv::plist::Format::Xml}, run, c.layout);
        ASSERT_FALSE(merged) << c.refusal;
        EXPECT_EQ(merged.error().rfind(c.refusal, 0), 0u) << merged.error();
    }
    // Without a layout, Devices is never touched, so its wrong type is kept and is not refused.
    const Dictionary devicesOfAnotherType{{"Devices", Array{}}};
    auto withoutLayout = qv::output::mergeCloverConfig(
        {devicesOfAnotherType, qv::plist::Format::Binary}, run, std::nullopt);
    ASSERT_TRUE(withoutLayout) << "no layout, no Devices written";
    EXPECT_EQ(*withoutLayout->file.root.find("Devices"), Value(Array{}));
    EXPECT_EQ(withoutLayout->file.format, qv::plist::Format::Binary);
}

// Only the user's AppleHDA entry is removed; "Other" stays before the run's patch.
TEST(CloverConfig, MergeAnswersWhatItReplacedInTheUsersFormat) {
    const Dictionary user{
        {"Devices", Dictionary{{"Audio", Dictionary{{"Inject", "1"}}}}},
        {"KernelAndKextPatches",
         Dictionary{{"KextsToPatch", Array{kextPatch("AppleHDA", 5), kextPatch("Other", 6)}}}}};
    const Array run{kextPatch("AppleHDA", 1)};
    auto merged = qv::output::mergeCloverConfig({user, qv::plist::Format::Binary}, run, 7);
    ASSERT_TRUE(merged) << merged.error();
    EXPECT_EQ(merged->file.format, qv::plist::Format::Binary);
    EXPECT_EQ(merged->removedPatches, Array{kextPatch("AppleHDA", 5)});
    EXPECT_EQ(merged->replacedInject, "\"1\"");
    EXPECT_EQ(kextsToPatch(merged->file.root),
              (Array{kextPatch("Other", 6), kextPatch("AppleHDA", 1)}));
    EXPECT_EQ(*merged->file.root.dict("Devices")->dict("Audio"), (Dictionary{{"Inject", "7"}}));
    // Each change is listed with its values: the removed patch by its bytes and the Inject by its
    // old and new text.
    EXPECT_EQ(
        qv::output::cloverChanges(*merged, 7),
        (std::vector<std::string>{"KernelAndKextPatches → KextsToPatch: the AppleHDA entry "
                                  "Find 05 Replace 00 removed (this run's patches replace it)",
                                  "Devices → Audio → Inject: \"1\" changed to \"7\""}))
        << "the summary and README.txt list both with their values";
}

}  // namespace
