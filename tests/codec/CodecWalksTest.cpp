#include <gtest/gtest.h>

#include <string>

#include "codec/CodecReader.h"
#include "codec/CodecTexts.h"
#include "codec/CodecWalks.h"

namespace qv::codec {
namespace {

Codec handmade() {
    return readCodecs(test::handmadeCodecText())->front();
}

std::vector<NodeId> chainOf(const Codec& codec, NodeId pin) {
    std::optional<PinPath> path = pinPath(codec, *findNode(codec, pin));
    return path ? path->chain : std::vector<NodeId>{};
}

// Mixers 0x0b and 0x0c feed each other; every walk ends and takes the selected entries.
TEST(CodecWalks, FindsThePathOfEveryWiredPinThroughAMixerCycle) {
    const Codec codec = handmade();
    struct Case {
        NodeId pin;
        std::vector<NodeId> chain;
    };
    const Case cases[] = {
        {0x14, {0x14, 0x0c, 0x02}},  // selected mixer 0x0c, then its DAC
        {0x15, {0x15, 0x0d, 0x03}},  // 0x0d is selected, though 0x0c comes first
        {0x18, {0x08, 0x22, 0x18}},  // input: converter first, the selected selector entry
        {0x1e, {0x1e, 0x06}},        // digital pin to the digital converter only
        {0x19, {}},                  // unwired, without a connection list
        {0x02, {}},                  // not a pin
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nodeIdText(c.pin));
        EXPECT_EQ(chainOf(codec, c.pin), c.chain);
    }
}

TEST(CodecWalks, ListsEveryReachableConverterBestFirst) {
    const Codec codec = handmade();
    const std::vector<PinPath> paths = pinPaths(codec, *findNode(codec, 0x15));
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].chain, (std::vector<NodeId>{0x15, 0x0d, 0x03}));
    EXPECT_EQ(paths[0].unselectedHops, 0u);
    EXPECT_EQ(paths[0].converter(), 0x03);
    EXPECT_EQ(paths[1].chain, (std::vector<NodeId>{0x15, 0x0c, 0x02}));
    EXPECT_EQ(paths[1].unselectedHops, 1u);

    const std::vector<PinPath> mic = pinPaths(codec, *findNode(codec, 0x18));
    ASSERT_EQ(mic.size(), 1u);
    EXPECT_EQ(mic[0].direction, PinDirection::Input);
    EXPECT_EQ(mic[0].converter(), 0x08);
}

// A selector whose entries all lead back into one another, and a pin listing itself and a node
// the codec lacks: the walk ends without a path.
TEST(CodecWalks, EndsOnGraphsWithoutAConverter) {
    const std::string text =
        "Codec: Loop\nAddress: 0\nVendor Id: 0x10ec0887\n"
        "Node 0x0c [Audio Mixer] wcaps 0x20010b: Stereo\n  Connection: 2\n     0x0d 0x0c\n"
        "Node 0x0d [Audio Selector] wcaps 0x30010b: Stereo\n  Connection: 2\n     0x0c* 0x0d\n"
        "Node 0x14 [Pin Complex] wcaps 0x40058d: Stereo\n  Pincap 0x10: OUT\n"
        "  Pin Default 0x01014010: [Jack] Line Out at Ext Rear\n"
        "  Connection: 4\n     0x14 0x0c 0x7f* 0x0d\n";
    const Codec codec = readCodecs(text)->front();
    EXPECT_TRUE(pinPaths(codec, *findNode(codec, 0x14)).empty());
}

}  // namespace
}  // namespace qv::codec
