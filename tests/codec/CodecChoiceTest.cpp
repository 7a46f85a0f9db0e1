/*
 * Checks how chooseCodec picks one codec out of those readCodecs found in a text, given an
 * optional index, an optional address, or neither. twoControllers builds a list whose only codec
 * with wired analog pins sits in the middle, so each rule lands on a different index. The second
 * test checks the error texts and the choices that are refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "codec/CodecChoice.h"
#include "codec/CodecReader.h"
#include "codec/CodecTexts.h"

namespace qv::codec {
namespace {

// An HDMI codec at address 0 of one controller, then the analog codec at address 0 of
// another, then an HDMI codec at address 3, as an alsa-info report of a machine with two
// audio controllers lists them.
std::vector<Codec> twoControllers() {
    // The codecs land at indexes 0, 1 and 2 in text order; the first two both sit at address 0, so
    // an address alone does not tell them apart.
    return *readCodecs(test::hdmiCodecText(0) + test::handmadeCodecText() + test::hdmiCodecText(3));
}

TEST(CodecChoice, ChoosesByIndexAddressOrWiredAnalogPins) {
    const std::vector<Codec> codecs = twoControllers();
    struct Case {
        const char* name;
        CodecChoice choice;
        std::size_t expected;
    };
    // For example, address 0 matches indexes 0 and 1, and the wired analog codec 1 wins; address 3
    // matches only index 2, which is taken although it has no analog pins.
    const Case cases[] = {
        {"neither: the first codec with wired analog pins", {}, 1},
        {"index: text order from 0", {2, std::nullopt}, 2},
        {"index 0 even without analog pins", {0, std::nullopt}, 0},
        {"address: the codec there with wired analog pins", {std::nullopt, 0}, 1},
        {"address without an analog codec: the first there", {std::nullopt, 3}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<std::size_t> chosen = chooseCodec(codecs, c.choice);
        ASSERT_TRUE(chosen) << chosen.error();
        EXPECT_EQ(*chosen, c.expected);
    }
    const std::vector<Codec> hdmiOnly =
        *readCodecs(test::hdmiCodecText(2) + test::hdmiCodecText(3));
    // Neither codec has wired analog pins, so with no choice the first codec, index 0, is
    // expected.
    EXPECT_EQ(*chooseCodec(hdmiOnly, {}), 0u);
}

TEST(CodecChoice, NamesWhatTheTextHoldsWhenTheChoiceFindsNothing) {
    const std::vector<Codec> codecs = twoControllers();
    Result<std::size_t> pastEnd = chooseCodec(codecs, {3, std::nullopt});
    ASSERT_FALSE(pastEnd);
    // The error gives the count of codecs and the valid index range, here 0 to 2 for three codecs.
    EXPECT_EQ(pastEnd.error(), "there is no codec 3: the text holds 3 (--index 0 to 2)");
    Result<std::size_t> noAddress = chooseCodec(codecs, {std::nullopt, 5});
    ASSERT_FALSE(noAddress);
    EXPECT_EQ(noAddress.error(),
              "no codec of the text sits at address 5 (addresses in the text: 0, 0, 3)");
    // Giving both an index and an address is refused, and so is an empty list of codecs.
    EXPECT_FALSE(chooseCodec(codecs, {0, 0}));
    EXPECT_FALSE(chooseCodec({}, {}));
}

}  // namespace
}  // namespace qv::codec
