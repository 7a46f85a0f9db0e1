/*
 * Pins down the order fitsBetter uses to compare two layout fits, and how chooseBest and bestFit
 * pick from them. Each case pairs a better and a worse fit that differ in one criterion, and it
 * checks the comparison both ways, so a tie or a reversal fails. The helper builds every fit on
 * one fixed board, so only errors, routed pins and layout number vary.
 */
#include <gtest/gtest.h>

#include "entries/FitRanking.h"

// The ranking every source of layouts shares.
namespace qv::entries {
namespace {

// With errors set, it adds one Error finding, which the cases below treat as enough to count the
// fit as having errors.
LayoutFit fit(int layout, bool errors, std::vector<codec::NodeId> routed) {
    LayoutFit made;
    made.layout = layout;
    if (errors) {
        made.report.findings.push_back({codec::Finding::Severity::Error, "here", "wrong", {}, {}});
    }
    // A board with three outputs and two inputs.
    made.wiredPins = {0x14, 0x15, 0x16, 0x18, 0x19};
    // The inputs are a subset of the wired pins; inputs heard are routed pins found among these
    // two.
    made.wiredInputs = {0x18, 0x19};
    made.routedPins = std::move(routed);
    return made;
}

// In "every input above none", two routed inputs beat three routed outputs, so inputs rank above
// pin count. In "the lower layout", both fits route two pins with one input each, so only the
// layout number decides, and 3 wins over 5.
TEST(FitRanking, FitsThenInputsHeardThenPinsRoutedThenTheLowerLayout) {
    const struct {
        const char* why;
        LayoutFit better;
        LayoutFit worse;
    } cases[] = {
        {"no errors first", fit(9, false, {0x14}), fit(3, true, {0x14, 0x15, 0x16, 0x18, 0x19})},
        {"some input rather than none", fit(9, false, {0x14, 0x18}),
         fit(3, false, {0x14, 0x15, 0x16})},
        {"every input above none", fit(9, false, {0x18, 0x19}), fit(3, false, {0x14, 0x15, 0x16})},
        {"more pins", fit(9, false, {0x14, 0x15, 0x18}), fit(3, false, {0x14, 0x18})},
        {"more inputs among as many pins", fit(9, false, {0x14, 0x18, 0x19}),
         fit(3, false, {0x14, 0x15, 0x18})},
        {"the lower layout", fit(3, false, {0x14, 0x18}), fit(5, false, {0x15, 0x19})},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(fitsBetter(c.better, c.worse)) << c.why;
        EXPECT_FALSE(fitsBetter(c.worse, c.better)) << c.why;
    }
    // On a board without wired inputs, routing none of them is no fault.
    LayoutFit outputsOnly = fit(3, false, {0x14, 0x15});
    // With no wired inputs, the comparison falls through to pin count: two routed pins beat one.
    outputsOnly.wiredInputs.clear();
    EXPECT_TRUE(fitsBetter(outputsOnly, fit(5, false, {0x14})));
}

TEST(FitRanking, TheBestIsTheBestThatFits) {
    EntryFit entry;
    entry.layouts = {fit(3, true, {0x14, 0x18}), fit(5, false, {0x14, 0x15, 0x16}),
                     fit(7, false, {0x14, 0x19})};
    // Layout 3 routes an input but has errors, so it is passed over. Layout 7 routes input 0x19,
    // which beats the three outputs of layout 5. Its unrouted pins are the wired
    // {0x14,0x15,0x16,0x18,0x19} minus the routed {0x14,0x19}.
    chooseBest(entry);
    ASSERT_TRUE(entry.best);
    EXPECT_EQ(entry.layouts[*entry.best].layout, 7);
    EXPECT_EQ(entry.layouts[*entry.best].unroutedPins(),
              (std::vector<codec::NodeId>{0x15, 0x16, 0x18}));
    EntryFit none;
    none.layouts = {fit(3, true, {})};
    chooseBest(none);
    EXPECT_FALSE(none.best);
    EXPECT_FALSE(bestFit({none}));
    // Both fields are indices: entry 1 is the second EntryFit, and layout 2 is the third layout of
    // that entry, which is layout number 7.
    const std::optional<BestFit> best = bestFit({none, entry});
    ASSERT_TRUE(best);
    EXPECT_EQ(best->entry, 1u);
    EXPECT_EQ(best->layout, 2u);
}

}  // namespace
}  // namespace qv::entries
