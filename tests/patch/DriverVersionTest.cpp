/*
 * Tests versionRule. It maps a driver short-version string either to one of five range lists with
 * an expected occurrence count, or to no rule. The tests tell the lists apart by length alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "patch/DriverVersion.h"

namespace {

using qv::patch::versionRule;

// The lists have distinct lengths: 16, 19, 20, 18 and 24 entries.
constexpr std::size_t kList1 = 16, kList2 = 19, kList3 = 20, kList4 = 18, kList5 = 24;

// An exact version can beat its neighbours: 2.2.5 gets 4, while 2.2.6 and 2.2.8 get 2. A leading "
// +" and trailing letters inside a part are accepted.
TEST(DriverVersion, RulesApplyInOrderAndTheFirstThatHoldsWins) {
    const struct {
        std::string version;
        std::size_t listLength;
        std::int64_t expected;
    } cases[] = {
        {"282.54", kList1, 2}, {"271.19", kList1, 2},     {"274.12", kList2, 2},
        {"274.18", kList2, 2}, {"271.0.3", kList2, 2},    {"2.5.3", kList3, 2},
        {"2.5.2", kList3, 2},  {"2.7.1", kList4, 2},      {"2.4.1", kList4, 2},
        {"2.3.0", kList4, 2},  {"2.3", kList4, 2},        {"2.2.5", kList4, 4},
        {"2.2.8", kList4, 2},  {"2.1.7", kList5, 4},      {"2.0.6", kList5, 4},
        {"2.2.6", kList4, 2},  {" +2.4.1fc2", kList4, 2}, {"2.4b.1", kList4, 2},
    };
    for (const auto& c : cases) {
        const auto rule = versionRule(c.version);
        ASSERT_TRUE(rule) << c.version;
        EXPECT_EQ(rule->rangesArray.size(), c.listLength) << c.version;
        EXPECT_EQ(rule->expected, c.expected) << c.version;
    }
}

// These versions have no rule: the 270 series, 3.0, a single part, empty text, and words.
TEST(DriverVersion, VersionsNoRuleCoversHaveNone) {
    for (const char* version : {"270.1", "270.99", "3.0", "269.5.1", "2.1.3", "2.2.4", "2.4.-1",
                                "1.9.9", "-2.5.3", "2", "", "AppleHDA"}) {
        EXPECT_FALSE(versionRule(version)) << version;
    }
}

// A huge first part saturates and falls into the same list as 282.54. A huge second part under 271
// lands with 271.19. A huge negative first part has no rule.
TEST(DriverVersion, OverflowingComponentsSaturateInsteadOfWrapping) {
    const auto huge = versionRule("99999999999999999999.30");
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->rangesArray.size(), kList1);
    EXPECT_FALSE(versionRule("-99999999999999999999.30"));
    const auto large = versionRule("271.99999999999999999999");
    ASSERT_TRUE(large);
    EXPECT_EQ(large->rangesArray.size(), kList1);
}

// Entries are big-endian hex text. Indexes 11 and 13 are the neighbours used in the CodecRanges
// worked example.
TEST(DriverVersion, WorkedExampleListStartsAndEndsAsTheDriverHoldsIt) {
    const auto rule = versionRule("2.4.1");
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->rangesArray.front(), "1aec87ff");
    EXPECT_EQ(rule->rangesArray[11], "10ec0884");
    EXPECT_EQ(rule->rangesArray[13], "10ec0885");
    EXPECT_EQ(rule->rangesArray.back(), "1aec8800");
}

}  // namespace
