#include "selection/PatchCodecAdvice.h"

#include <gtest/gtest.h>

namespace {

using qv::selection::patchCodecAdvice;
using qv::selection::preferredPatchCodec;

// The codec to replace that leaves the driver's range comparisons as they are: the first whose
// codec ID is not above the user's codec's.
TEST(PatchCodecAdvice, PrefersTheCodecWhoseIdIsNotAbove) {
    const struct {
        const char* target;
        std::vector<std::string> names;
        std::size_t preferred;
    } cases[] = {
        {"10ec0892", {"ALC 885", "ADI 1988B"}, 0}, {"10ec0889", {"ALC 885", "ADI 1984"}, 0},
        {"10ec0892", {"ADI 1988B", "ALC 885"}, 1}, {"10EC0885", {"ADI 1988B", "ALC 885"}, 1},
        {"10ec0662", {"ALC 885", "ADI 1988B"}, 0},  // every one above: the first
    };
    for (const auto& c : cases) {
        EXPECT_EQ(preferredPatchCodec(c.target, c.names), c.preferred) << c.target;
    }
}

TEST(PatchCodecAdvice, SaysWhichToPreferAndWhy) {
    const std::string advice = patchCodecAdvice("10ec0892", {"ALC 885", "ADI 1988B"});
    EXPECT_NE(advice.find("Prefer ALC 885: its codec ID is below yours"), std::string::npos)
        << advice;
    EXPECT_NE(advice.find("in place of ADI 1988B, the driver's range"), std::string::npos)
        << advice;
    EXPECT_TRUE(advice.ends_with("Choose the codec to replace:"));
    EXPECT_EQ(patchCodecAdvice("10ec0662", {"ALC 885", "ADI 1988B"}).find("Prefer"),
              std::string::npos)
        << "no preference claimed where every codec is above";
}

}  // namespace
