// The stateless rules of the codec selection: the manual entry check, the chooser's mode and
// layout readings, and the first stage of a run.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "app/PatchRunStart.h"
#include "plist/Value.h"
#include "selection/CodecMenus.h"
#include "selection/LayoutChooser.h"
#include "selection/ManualEntry.h"

namespace {

using namespace qv::selection;

// The cases pin the order of checks: length first, then digits ("0x10ec08" has eight characters
// yet is refused for its digits, so no prefix is dropped here), then vendor, then device;
// "00000000" fails both the vendor and device checks but gets only the vendor message.
TEST(ManualEntryCheck, TheFirstFailingCheckAloneIsReported) {
    struct Case {
        std::string entry;
        std::string message;
    };
    const Case refused[] = {
        {"10ec089", kInvalidLengthMessage},
        {"10ec08921", kInvalidLengthMessage},
        {"0x10ec08", kInvalidDigitsMessage},
        {"10ec 892", kInvalidDigitsMessage},
        {"10ec089g", kInvalidDigitsMessage},
        {"0000abcd", kInvalidVendorMessage},
        {"10ec0000", kInvalidDeviceMessage},
        {"00000000", kInvalidVendorMessage},
        // Eight characters as the user sees them, one of them not a hex digit.
        {"10ec089\xC3\xA9", kInvalidDigitsMessage},
    };
    for (const auto& c : refused) {
        const auto checked = checkManualEntry(c.entry);
        // get_if gives null when the entry was accepted, so the ASSERT ends the test before the
        // refusal is read.
        const auto* refusal = std::get_if<RefusedCodecId>(&checked);
        ASSERT_NE(refusal, nullptr) << c.entry;
        EXPECT_EQ(refusal->message, c.message) << c.entry;
    }
}

// The full text is compared, so any change to its wording must be made here as well.
TEST(ManualEntryCheck, AnEmptyEntrySaysWhatIsMissingAndKeepsTheFiles) {
    const auto checked = checkManualEntry("");
    const auto* refusal = std::get_if<RefusedCodecId>(&checked);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->message,
              "You have not selected/entered any codec.\nType your codec ID (8 hex digits) or pick "
              "your codec from the list, then press Go: the files you gave are kept.");
}

// Upper-case digits are taken and lowered ("14F1506C" gives "14f1506c"); "000a0001" passes because
// neither its vendor half nor its device half is all zeros.
TEST(ManualEntryCheck, AValidEntryIsTakenInLowerCase) {
    for (const auto& [entry, id] :
         {std::pair{"10ec0892", "10ec0892"}, std::pair{"14F1506C", "14f1506c"},
          std::pair{"000a0001", "000a0001"}}) {
        const auto checked = checkManualEntry(entry);
        const auto* accepted = std::get_if<AcceptedCodecId>(&checked);
        ASSERT_NE(accepted, nullptr) << entry;
        EXPECT_EQ(accepted->text, id);
    }
}

// A "0x" prefix may sit on either half, a colon or dash may split the halves, and spaces around
// the text are dropped; a bare leading "x", a ninth digit or a non-hex letter gives no id.
TEST(ManualEntryRules, ACodecIdGivenAsTextDropsItsPrefixAndSeparatorsOnly) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"10ec0892", "10ec0892"},      {"0x10ec0892", "10ec0892"},    {"0X10EC0892", "10ec0892"},
        {"10ec:0892", "10ec0892"},     {"0x10ec:0x0892", "10ec0892"}, {" 10EC-0892 ", "10ec0892"},
        {"0x10ec08920", std::nullopt}, {"10ec08921", std::nullopt},   {"10ec089", std::nullopt},
        {"10eg0892", std::nullopt},    {"x10ec0892", std::nullopt},   {"", std::nullopt},
    };
    for (const auto& [text, id] : cases) {
        EXPECT_EQ(parseCodecId(text), id) << text;
    }
}

// Desktop mode needs the flag and a count above zero; a count of 0 or -1 falls back to Typed.
TEST(LayoutChooserRules, DesktopModeOnlyForTheButtonWithADesktopEntry) {
    EXPECT_EQ(chooserModeFor(true, 3), ChooserMode::Desktop);
    EXPECT_EQ(chooserModeFor(true, 0), ChooserMode::Typed);
    EXPECT_EQ(chooserModeFor(true, -1), ChooserMode::Typed);
    EXPECT_EQ(chooserModeFor(false, 3), ChooserMode::Typed);
}

// The range is 1 to 4294967295, the largest 32-bit unsigned value: leading zeros are allowed
// ("007" gives 7) but an all-zero text is refused, 4294967296 is refused rather than wrapped to 0,
// and a text too long even for a 64-bit number is refused too. There is no trimming, so " 5" and
// "12abc" fail.
TEST(LayoutChooserRules, ALayoutIdIsAPositiveThirtyTwoBitNumberNeverWrapped) {
    struct Case {
        std::string text;
        std::optional<std::int64_t> layout;  // parsed as a layout id; none keeps the chooser open
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"0", std::nullopt},
        {"000", std::nullopt},
        {"7", 7},
        {"007", 7},
        {"4294967295", 4294967295},
        {"4294967296", std::nullopt},
        {"4294967297", std::nullopt},
        {"99999999999", std::nullopt},
        {"92233720368547758079", std::nullopt},
        {"-3", std::nullopt},
        {"12abc", std::nullopt},
        {" 5", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseLayoutId(c.text), c.layout) << c.text;
    }
    // For a non-empty text the chooser gives the same refusal as the parser, with the text quoted;
    // empty text gets a prompt instead.
    EXPECT_EQ(layoutIdRefusal("abc"),
              "\"abc\" is not a layout id: a layout id is a whole number from 1 to 4294967295.");
    EXPECT_EQ(chooserRefusal("0"), layoutIdRefusal("0"));
    EXPECT_EQ(chooserRefusal(""),
              "Type the layout id to build for: a whole number from 1 to 4294967295.");
}

// In these cases a false first argument gives ChooseLayout whatever the other two; with true, a
// positive second value gives ChooseLayout, a positive third alone gives LaptopLayout, and neither
// positive gives NoCodecChosen.
TEST(PatchRunStartRules, TheSenderAndTheMenusDecideTheFirstStage) {
    EXPECT_EQ(firstStageOf(false, 0, 0), FirstStage::ChooseLayout);
    EXPECT_EQ(firstStageOf(false, 0, 4), FirstStage::ChooseLayout);
    EXPECT_EQ(firstStageOf(true, 0, 0), FirstStage::NoCodecChosen);
    EXPECT_EQ(firstStageOf(true, -1, -1), FirstStage::NoCodecChosen);
    EXPECT_EQ(firstStageOf(true, 0, 2), FirstStage::LaptopLayout);
    EXPECT_EQ(firstStageOf(true, 5, 0), FirstStage::ChooseLayout);
}

// A name comes back only when the section, the entry and a string codecs_map all exist: a number
// (Board B), a missing key, a missing entry or a missing section all give nullopt.
TEST(CatalogueEntries, TheCodecOfAnEntryIsItsCodecsMapString) {
    using qv::plist::Dictionary;
    const Dictionary catalogue{
        {"Desktops", Dictionary{{"Board A", Dictionary{{"codecs_map", "Realtek ALC892"}}},
                                {"Board B", Dictionary{{"codecs_map", 892}}},
                                {"Board C", Dictionary{}}}},
    };
    EXPECT_EQ(codecsMapOf(catalogue, "Desktops", "Board A"), "Realtek ALC892");
    EXPECT_EQ(codecsMapOf(catalogue, "Desktops", "Board B"), std::nullopt);
    EXPECT_EQ(codecsMapOf(catalogue, "Desktops", "Board C"), std::nullopt);
    EXPECT_EQ(codecsMapOf(catalogue, "Desktops", "Board D"), std::nullopt);
    EXPECT_EQ(codecsMapOf(catalogue, "Laptops", "Board A"), std::nullopt);
}

}  // namespace
