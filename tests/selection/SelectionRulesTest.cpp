// The stateless rules of the codec selection: the manual entry check, the chooser's mode and
// layout readings, and the first stage of a run.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "plist/Value.h"
#include "selection/CodecMenus.h"
#include "selection/LayoutChooser.h"
#include "selection/ManualEntry.h"
#include "selection/PatchRunStart.h"

namespace {

using namespace qv::selection;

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
        const auto* refusal = std::get_if<RefusedCodecId>(&checked);
        ASSERT_NE(refusal, nullptr) << c.entry;
        EXPECT_EQ(refusal->message, c.message) << c.entry;
        EXPECT_FALSE(refusal->restoresSystemDriver) << c.entry;
    }
}

TEST(ManualEntryCheck, AnEmptyEntryRestoresTheSystemDriver) {
    const auto checked = checkManualEntry("");
    const auto* refusal = std::get_if<RefusedCodecId>(&checked);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->message,
              "You have not selected/entered any codec.\nTarget AppleHDA.kext is back to /S/L/E, "
              "so drag again all your files if you want patch a different AppleHDA.kext");
    EXPECT_TRUE(refusal->restoresSystemDriver);
}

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

TEST(LayoutChooserRules, DesktopModeOnlyForTheButtonWithADesktopEntry) {
    EXPECT_EQ(chooserModeFor(true, 3), ChooserMode::Desktop);
    EXPECT_EQ(chooserModeFor(true, 0), ChooserMode::Typed);
    EXPECT_EQ(chooserModeFor(true, -1), ChooserMode::Typed);
    EXPECT_EQ(chooserModeFor(false, 3), ChooserMode::Typed);
}

TEST(LayoutChooserRules, LayoutNumbersReadTheLeadingDigits) {
    constexpr std::int64_t int32Max = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::string field;
        std::optional<std::int64_t> chooser;
        std::optional<std::int64_t> enabler;
    };
    const Case cases[] = {
        {"", std::nullopt, std::nullopt},
        {"0", std::nullopt, std::nullopt},
        {"000", std::nullopt, std::nullopt},
        {"7", 7, 7},
        {"12abc", 12, 12},
        {"99999999999", int32Max, 99999999999},
        {"99999999999999999999", int32Max, std::numeric_limits<std::int64_t>::max()},
        {"92233720368547758079", int32Max, std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chosenLayout(c.field), c.chooser) << c.field;
        EXPECT_EQ(enablerLayout(c.field), c.enabler) << c.field;
    }
}

TEST(PatchRunStartRules, TheSenderAndTheMenusDecideTheFirstStage) {
    EXPECT_EQ(firstStageOf(false, 0, 0), FirstStage::ChooseLayout);
    EXPECT_EQ(firstStageOf(false, 0, 4), FirstStage::ChooseLayout);
    EXPECT_EQ(firstStageOf(true, 0, 0), FirstStage::NoCodecChosen);
    EXPECT_EQ(firstStageOf(true, -1, -1), FirstStage::NoCodecChosen);
    EXPECT_EQ(firstStageOf(true, 0, 2), FirstStage::LaptopLayout);
    EXPECT_EQ(firstStageOf(true, 5, 0), FirstStage::ChooseLayout);
}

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
