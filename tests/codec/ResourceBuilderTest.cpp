#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codec/ConfigVerbs.h"
#include "codec/KernelPins.h"
#include "codec/LaptopCodec.h"
#include "codec/ResourceBuilder.h"
#include "codec/ResourceCheck.h"

namespace qv::codec {
namespace {

std::vector<std::int64_t> nodeIds(const Chain& chain) {
    std::vector<std::int64_t> ids;
    for (const ChainNode& node : chain) {
        ids.push_back(node.nodeId);
    }
    return ids;
}

std::vector<std::uint32_t> verbList(const plist::Data& bytes) {
    std::vector<std::uint32_t> verbs;
    for (std::size_t offset = 0; offset + 4 <= bytes.size(); offset += 4) {
        verbs.push_back(verbAt(bytes, offset).raw);
    }
    return verbs;
}

// Each pin control and pin caps against what the kernel uses the pin for; the firmware calls
// every one of these pins unconnected.
TEST(KernelPins, AMicBiasOrAHeadphoneDriveMakesAJack) {
    struct Case {
        const char* name;
        std::uint8_t control;
        std::optional<std::uint32_t> caps;
        std::optional<KernelUse> use;
    };
    const Case cases[] = {
        {"IN VREF_80", 0x24, 0x00003724, KernelUse::MicJack},
        {"IN VREF_50", 0x21, 0x00003724, KernelUse::MicJack},
        {"IN VREF_100", 0x25, 0x00003724, KernelUse::MicJack},
        {"IN VREF_80, no Pincap line", 0x24, std::nullopt, KernelUse::MicJack},
        {"OUT HP", 0xc0, 0x0001001c, KernelUse::HeadphoneJack},
        {"IN without a bias", 0x20, 0x00003724, std::nullopt},
        {"IN VREF_HIZ", 0x20, 0x00003724, std::nullopt},
        {"IN VREF_GRD", 0x22, 0x00003724, std::nullopt},
        {"VREF_80 asked of a pin without that bias", 0x24, 0x00000820, std::nullopt},
        {"OUT without HP", 0x40, 0x0001001c, std::nullopt},
        {"HP on a pin that cannot output", 0xc0, 0x00000020, std::nullopt},
        {"nothing set", 0x00, 0x00003724, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node pin;
        pin.kind = NodeKind::PinComplex;
        pin.pinDefault = decodePinConfig(0x411111f0);
        pin.pinCaps = c.caps;
        pin.pinControl = c.control;
        EXPECT_EQ(kernelUse(pin), c.use);
        pin.pinDefault = decodePinConfig(0x01a19040);
        EXPECT_FALSE(kernelUse(pin)) << "a wired pin is the firmware's";
    }
}

TEST(KernelPins, DrivenPinsGetAJackDefaultAfterTheWiredOnes) {
    const Codec codec = test::laptopCodec();
    // The wired pins use associations 1 to 6: the headphone jack takes 7, the mic 8.
    EXPECT_EQ(findNode(codec, 0x15)->drivenDefault, decodePinConfig(0x01210070));
    EXPECT_EQ(findNode(codec, 0x19)->drivenDefault, decodePinConfig(0x01a10080));
    EXPECT_FALSE(findNode(codec, 0x18)->drivenDefault);
    EXPECT_FALSE(findNode(codec, 0x12)->drivenDefault);

    // Past association 14 they go to association 15, after the sequences there.
    std::string text(test::kLaptopCodecText);
    text.replace(text.find("0x01014060"), 10, "0x010140e0");
    text.replace(text.find("0x01813050"), 10, "0x018130f3");
    const Codec crowded = readCodecs(text)->front();
    EXPECT_EQ(findNode(crowded, 0x15)->drivenDefault->association, 0xF);
    EXPECT_EQ(findNode(crowded, 0x15)->drivenDefault->sequence, 4);
    EXPECT_EQ(findNode(crowded, 0x19)->drivenDefault->sequence, 5);
}

// What the hand-made layouts of such laptops have: the kernel's jacks routed with a pin default
// in ConfigData, the digital mic on an analog input converter, boost on the mics, jack mics
// called ExtMic, the EAPD and pin-control verbs sent again on wake, nothing for a pin whose
// caps allow nothing; and the check accepts it all.
TEST(CodecResources, BuildWhatHandMadeLayoutsHave) {
    const Codec codec = test::laptopCodec();
    const CodecResources built = buildResources(codec, 11);
    const PathMap& map = built.platform.pathMaps.at(0);
    ASSERT_EQ(map.groups.size(), 2u) << "inputs, analog outputs";

    const auto& inputs = map.groups[0].devices;
    ASSERT_EQ(inputs.size(), 4u);
    EXPECT_EQ(nodeIds(inputs[0].chains[0]), (std::vector<std::int64_t>{0x09, 0x22, 0x12}));
    EXPECT_EQ(nodeIds(inputs[1].chains[0]), (std::vector<std::int64_t>{0x08, 0x23, 0x18}));
    EXPECT_EQ(nodeIds(inputs[2].chains[0]), (std::vector<std::int64_t>{0x08, 0x23, 0x1a}));
    EXPECT_EQ(nodeIds(inputs[3].chains[0]), (std::vector<std::int64_t>{0x08, 0x23, 0x19}));
    EXPECT_EQ(inputs[0].chains[0].back().boost, 2) << "built-in mic";
    EXPECT_EQ(inputs[1].chains[0].back().boost, 1) << "jack mic";
    EXPECT_FALSE(inputs[2].chains[0].back().boost) << "line in";
    EXPECT_EQ(inputs[3].chains[0].back().boost, 1) << "headset mic";
    for (const auto& device : inputs) {
        EXPECT_FALSE(device.chains[0].front().boost) << "only the pin boosts";
    }

    const auto& outputs = map.groups[1].devices;
    ASSERT_EQ(outputs.size(), 2u) << "no device for the pin without caps";
    EXPECT_EQ(nodeIds(outputs[0].chains[0]), (std::vector<std::int64_t>{0x14, 0x0c, 0x02}));
    EXPECT_EQ(nodeIds(outputs[1].chains[0]), (std::vector<std::int64_t>{0x15, 0x0d, 0x03}));

    const PathMapReference& reference = built.layout.references.at(0);
    EXPECT_EQ(reference.inputs, (std::vector<std::string>{"Mic", "ExtMic", "LineIn", "ExtMic"}));
    EXPECT_EQ(reference.outputs, (std::vector<std::string>{"IntSpeaker", "Headphone"}));

    const std::vector<std::uint32_t> verbs = verbList(built.configDefault.configData);
    const std::vector<std::uint32_t> headphone{0x01571C70, 0x01571D00, 0x01571E21,
                                               0x01571F01, 0x01570C02, 0x015707C0};
    const std::vector<std::uint32_t> headsetMic{0x01971C80, 0x01971D00, 0x01971EA1, 0x01971F01,
                                                0x01970724};
    EXPECT_NE(std::ranges::search(verbs, headphone).begin(), verbs.end());
    EXPECT_NE(std::ranges::search(verbs, headsetMic).begin(), verbs.end());
    EXPECT_EQ(verbs.size(), 7u * 4 + 2 + 2);
    EXPECT_EQ(verbList(built.configDefault.wakeConfigData),
              (std::vector<std::uint32_t>{0x01470C02, 0x01570C02, 0x015707C0, 0x01970724}));
    EXPECT_TRUE(built.configDefault.wakeVerbReinit);

    ResourceSet set;
    set.platforms.push_back({"Platforms.xml", built.platform});
    set.layouts.push_back({"layout11.xml", built.layout});
    set.hardwareConfigs.push_back({"Info.plist", HardwareConfigResource{{built.configDefault}}});
    const CheckReport report = checkResources(codec, set);
    EXPECT_TRUE(report.findings.empty()) << reportLines(report).front();
}

TEST(CodecResources, NameEachKindOfInputOnItsOwn) {
    struct Case {
        std::uint32_t pinDefault;
        std::uint32_t wcaps;
        const char* name;
    };
    const Case cases[] = {
        {0x90a70110, 0x40048b, "Mic"},     // fixed analog mic
        {0x90a60110, 0x40020b, "Mic"},     // fixed digital mic
        {0x02a19040, 0x40048b, "ExtMic"},  // mic jack
        {0x01813050, 0x40048b, "LineIn"},  // line-in jack
        {0x99330120, 0x40048b, "LineIn"},  // built-in CD
        {0x01c46160, 0x400681, "SPDIFIn"},
    };
    for (const Case& c : cases) {
        Node pin;
        pin.kind = NodeKind::PinComplex;
        pin.wcaps = c.wcaps;
        pin.pinDefault = decodePinConfig(c.pinDefault);
        EXPECT_EQ(layoutDeviceName(pin, PinDirection::Input), c.name) << std::hex << c.pinDefault;
    }
}

// A mic's boost stays within its amplifier's steps; no steps, no boost.
TEST(CodecResources, BoostMicsWithinTheirAmplifier) {
    Node pin;
    pin.kind = NodeKind::PinComplex;
    pin.pinDefault = decodePinConfig(0x90a70110);
    EXPECT_FALSE(micBoost(pin));
    pin.ampIn = AmpCaps{0, 1, 0x27, false};
    EXPECT_EQ(micBoost(pin), 1);
    pin.ampIn = AmpCaps{0, 3, 0x27, false};
    EXPECT_EQ(micBoost(pin), 2);
    pin.pinDefault = decodePinConfig(0x01813050);
    EXPECT_FALSE(micBoost(pin)) << "line in";
}

// A codec without a wired analog pin is refused with the reason; one whose analog pins reach
// no converter too.
TEST(CodecResources, RefuseCodecsWithoutAnAnalogDevice) {
    EXPECT_FALSE(whyNoResources(test::laptopCodec()));
    const std::string hdmi = R"(Codec: Intel CougarPoint HDMI
Address: 3
Vendor Id: 0x80862805
Node 0x02 [Audio Output] wcaps 0x6611: 8-Channels Digital
Node 0x05 [Pin Complex] wcaps 0x40778d: 8-Channels Digital Amp-Out CP
  Pincap 0x0b000094: OUT Detect HBR HDMI DP
  Pin Default 0x18560010: [Jack] Digital Out at Int HDMI
  Connection: 1
     0x02
)";
    const std::optional<std::string> why = whyNoResources(readCodecs(hdmi)->front());
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("at address 3 has no wired analog pin"), std::string::npos) << *why;

    std::string unreachable(test::kLaptopCodecText);
    for (const char* list : {"     0x02\n", "     0x03\n", "     0x23\n", "     0x22\n"}) {
        unreachable.replace(unreachable.find(list), std::string(list).size(), "     0x01\n");
    }
    const std::optional<std::string> none = whyNoResources(readCodecs(unreachable)->front());
    ASSERT_TRUE(none);
    EXPECT_NE(none->find("none of its 6 wired analog pins reaches a converter"), std::string::npos)
        << *none;
}

// Two mic jacks (a headset and a dock mic, or front and rear) get names the sound settings can
// tell apart: the second is LineIn, as the driver's own layouts call it, or Mic where a line
// jack or a built-in mic has that name. The laptop codec's 0x19 is a headset jack the kernel
// drives, listed last.
TEST(CodecResources, NameASecondMicJackApart) {
    struct Case {
        const char* what;
        std::uint32_t pin12;
        std::uint32_t pin1a;
        std::vector<std::string> inputs;
    };
    const Case cases[] = {
        {"three mic jacks", 0x411111f0, 0x01a19050, {"ExtMic", "LineIn", "Mic"}},
        {"a line jack keeps its name", 0x411111f0, 0x01813050, {"ExtMic", "LineIn", "Mic"}},
        {"a built-in mic keeps its name",
         0x90a60030,
         0x01a19050,
         {"Mic", "ExtMic", "LineIn", "ExtMic"}},
    };
    for (const Case& c : cases) {
        Codec codec = test::laptopCodec();
        for (Node& node : codec.nodes) {
            if (node.nid == 0x12 || node.nid == 0x1a) {
                node.pinDefault = decodePinConfig(node.nid == 0x12 ? c.pin12 : c.pin1a);
            }
        }
        const CodecResources built = buildResources(codec, 3);
        EXPECT_EQ(built.layout.references.at(0).inputs, c.inputs) << c.what;
    }
}

// A converter whose amplifier caps the dump prints as "N/A" has the function group's default
// caps unless its widget overrides them: an IDT converter's volume and mute are published.
TEST(CodecResources, PublishTheFunctionGroupsDefaultAmplifier) {
    const std::string text = R"(Codec: IDT 92HD81B1X5
Address: 0
Vendor Id: 0x111d7605
Default Amp-In caps: ofs=0x00, nsteps=0x03, stepsize=0x27, mute=0
Default Amp-Out caps: ofs=0x7f, nsteps=0x7f, stepsize=0x02, mute=1
Node 0x0a [Pin Complex] wcaps 0x400183: Stereo Amp-In
  Amp-In caps: N/A
  Pincap 0x00001724: IN Detect
  Pin Default 0x03a11020: [Jack] Mic at Ext Left
Node 0x0d [Pin Complex] wcaps 0x400581: Stereo
  Pincap 0x00000010: OUT
  Pin Default 0x90170110: [Fixed] Speaker at Int N/A
  Connection: 1
     0x13
Node 0x0e [Pin Complex] wcaps 0x400581: Stereo
  Pincap 0x00000010: OUT
  Pin Default 0x0321101f: [Jack] HP Out at Ext Left
  Connection: 1
     0x14
Node 0x13 [Audio Output] wcaps 0xd0c05: Stereo Amp-Out R/L
  Amp-Out caps: N/A
Node 0x14 [Audio Output] wcaps 0xd0c0d: Stereo Amp-Out R/L
  Amp-Out caps: N/A
Node 0x15 [Audio Input] wcaps 0x1d0541: Stereo R/L
  Connection: 1
     0x0a
)";
    const Codec codec = readCodecs(text)->front();
    ASSERT_TRUE(findNode(codec, 0x13)->ampOut);
    EXPECT_EQ(findNode(codec, 0x13)->ampOut->steps, 0x7f);
    EXPECT_FALSE(findNode(codec, 0x14)->ampOut) << "the widget overrides the default caps";
    EXPECT_EQ(findNode(codec, 0x0a)->ampIn->steps, 3) << "input amplifiers too";

    const CodecResources built = buildResources(codec, 3);
    const auto& outputs = built.platform.pathMaps.at(0).groups.at(1).devices;
    ASSERT_EQ(outputs.size(), 2u);
    const std::optional<ChainAmp> speaker = outputs[0].chains[0].back().amp;
    ASSERT_TRUE(speaker);
    EXPECT_TRUE(speaker->publishVolume && speaker->publishMute);
    EXPECT_FALSE(outputs[1].chains[0].back().amp) << "nothing to publish on 0x14";
    const auto& mic = built.platform.pathMaps.at(0).groups.at(0).devices.at(0).chains[0];
    EXPECT_EQ(mic.back().boost, 1);
}

}  // namespace
}  // namespace qv::codec
