/*
 * Tests the path-map, layout and configuration-verb resources that buildResources makes from a
 * codec, and the findings checkResources reports on them. Each test builds resources from the
 * small test codec (or a real dump), wraps them with asSet into a ResourceSet of named files, then
 * breaks one thing or moves the codec. It then compares each finding's severity, where string and
 * message, or the grouped lines of reportLines. Which path maps and entries are checked depends on
 * what the layouts refer to, and changes when there is no layout.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "codec/CodecFile.h"
#include "codec/CodecReader.h"
#include "codec/ConfigVerbs.h"
#include "codec/ResourceBuilder.h"
#include "codec/ResourceCheck.h"
#include "codec/SmallCodec.h"

namespace qv::codec {
namespace {

// Reduces a chain to its node ids in order, so chain shapes compare as plain vectors.
std::vector<std::int64_t> nodeIds(const Chain& chain) {
    std::vector<std::int64_t> ids;
    for (const ChainNode& node : chain) {
        ids.push_back(node.nodeId);
    }
    return ids;
}

// These file names become the first part of every finding's where string, such as "layout3.xml:
// PathMapRef[0]", which the expected strings below rely on.
ResourceSet asSet(const CodecResources& resources) {
    ResourceSet set;
    set.platforms.push_back({"Platforms.xml", resources.platform});
    set.layouts.push_back({"layout3.xml", resources.layout});
    set.hardwareConfigs.push_back(
        {"Info.plist", HardwareConfigResource{{resources.configDefault}}});
    return set;
}

// Writes one line per finding, used only in failure messages; unlike reportLines it does not merge
// repeated problems.
std::string describe(const CheckReport& report) {
    std::string text;
    for (const Finding& f : report.findings) {
        text += (f.severity == Finding::Severity::Error ? "error: " : "warning: ") + f.where +
                ": " + f.message + "\n";
    }
    return text;
}

// Layout id 3 also becomes the path map id and the configuration entry's layout id.
TEST(CodecResources, RouteEveryWiredPinOnItsOwnConverter) {
    const Codec codec = test::smallCodec();
    const CodecResources built = buildResources(codec, 3);

    ASSERT_EQ(built.platform.pathMaps.size(), 1u);
    const PathMap& map = built.platform.pathMaps[0];
    EXPECT_EQ(map.id, 3);
    ASSERT_EQ(map.groups.size(), 3u) << "inputs, analog outputs, digital outputs";
    // Input chains run from converter to pin (converter 8 to pin 0x18), while output chains run
    // from pin to converter (pin 0x14 to converter 2).
    EXPECT_EQ(nodeIds(map.groups[0].devices[0].chains[0]),
              (std::vector<std::int64_t>{8, 0x23, 0x18}));
    EXPECT_EQ(nodeIds(map.groups[1].devices[0].chains[0]),
              (std::vector<std::int64_t>{0x14, 0x0c, 2}));
    EXPECT_EQ(nodeIds(map.groups[1].devices[1].chains[0]),
              (std::vector<std::int64_t>{0x15, 0x0d, 3}));
    // The digital output pin 0x1e connects straight to converter 6, with no node between them.
    EXPECT_EQ(nodeIds(map.groups[2].devices[0].chains[0]), (std::vector<std::int64_t>{0x1e, 6}));

    // The speaker's pin mutes, its converter sets the volume; the input converter does both.
    const Chain& speaker = map.groups[1].devices[0].chains[0];
    EXPECT_EQ(speaker[0].amp, (ChainAmp{false, true, false, false, 2}));
    EXPECT_FALSE(speaker[1].amp);
    EXPECT_EQ(speaker[2].amp, (ChainAmp{true, false, false, false, 2}));
    EXPECT_EQ(map.groups[0].devices[0].chains[0][0].amp, (ChainAmp{true, true, true, true, 2}));

    ASSERT_EQ(built.layout.references.size(), 1u);
    const PathMapReference& reference = built.layout.references[0];
    EXPECT_EQ(built.layout.layoutId, 3);
    EXPECT_EQ(reference.codecIds, (std::vector<std::int64_t>{0x10ec0269}));
    EXPECT_EQ(reference.pathMapId, 3);
    EXPECT_EQ(reference.inputs, (std::vector<std::string>{"ExtMic"}));
    EXPECT_EQ(reference.outputs, (std::vector<std::string>{"IntSpeaker", "Headphone", "SPDIFOut"}));

    // Four verbs for each of the five pins' firmware defaults, the EAPD verb for the speaker.
    const plist::Data& verbs = built.configDefault.configData;
    // Each verb takes 4 bytes and verbAt takes a byte offset, so offsets 0, 12 and 16 are verbs 0,
    // 3 and 4. By the HDA verb layout, 0x01471C10 is address 0, node 0x14, the first configuration
    // default byte 0x10, and offset 12 sets that pin's last byte, 0x90.
    ASSERT_EQ(verbs.size(), 21u * 4);
    EXPECT_EQ(verbAt(verbs, 0).raw, 0x01471C10u);
    EXPECT_EQ(verbAt(verbs, 12).raw, 0x01471F90u);
    EXPECT_EQ(verbAt(verbs, 16).raw, 0x01470C02u);
    EXPECT_EQ(built.configDefault.codecId, 0x10ec0269);
    EXPECT_EQ(built.configDefault.layoutId, 3);

    // Unchanged resources must give no findings; every fault case below starts from this clean
    // result.
    const CheckReport report = checkResources(codec, asSet(built));
    EXPECT_TRUE(report.findings.empty()) << describe(report);
}

// Each case puts one fault into resources that pass and expects exactly that finding.
TEST(CodecVerify, FindsEachFaultWhereItIs) {
    const Codec codec = test::smallCodec();
    struct Case {
        const char* name;
        std::function<void(ResourceSet&)> fault;
        Finding::Severity severity;
        std::string where;
        std::string message;
    };
    // Returns chain 0 of a device by reference, so a case can edit it in place.
    auto chain = [](ResourceSet& set, std::size_t group, std::size_t device) -> Chain& {
        return set.platforms[0].resource.pathMaps[0].groups[group].devices[device].chains[0];
    };
    auto verbs = [](ResourceSet& set) -> plist::Data& {
        return set.hardwareConfigs[0].resource.entries[0].configData;
    };
    const Finding::Severity error = Finding::Severity::Error;
    // Group, device, chain and node are all numbered from 0. A bad connection is reported at the
    // earlier node of the pair: replacing node 2 puts the finding on node 1. Appended verbs are
    // verb 21, right after the 21 that were built.
    const Case cases[] = {
        {"layout for another codec",
         [](ResourceSet& s) { s.layouts[0].resource.references[0].codecIds = {0x10ec0888}; }, error,
         "layout3.xml: PathMapRef", "no entry's CodecID lists this codec (0x10ec0269"},
        {"path map missing",
         [](ResourceSet& s) { s.layouts[0].resource.references[0].pathMapId = 9; }, error,
         "layout3.xml: PathMapRef[0]", "PathMapID 9 has no path map"},
        {"unknown node", [&](ResourceSet& s) { chain(s, 1, 0)[1].nodeId = 0x42; }, error,
         "Platforms.xml: PathMap 3, group 1, device 0, chain 0, node 1",
         "NodeID 66 (0x42) is not a node"},
        {"not connected", [&](ResourceSet& s) { chain(s, 1, 0)[2].nodeId = 3; }, error,
         "Platforms.xml: PathMap 3, group 1, device 0, chain 0, node 1",
         "0x0c is not fed by the next node 0x03"},
        {"output chain stopping at a mixer that plays a converter",
         [&](ResourceSet& s) { chain(s, 1, 0).pop_back(); }, Finding::Severity::Warning,
         "Platforms.xml: PathMap 3, group 1, device 0, chain 0, node 1",
         "0x0c is an Audio Mixer; an output chain ends at an Audio Output, and this one reaches "
         "converter 0x02 through its connections"},
        {"output chain going on past its converter into a mixer it feeds",
         [&](ResourceSet& s) {
             // The added mixer becomes node 3, after converter 2.
             chain(s, 1, 0).push_back({0x0c, {}, {}});
         },
         Finding::Severity::Warning, "Platforms.xml: PathMap 3, group 1, device 0, chain 0, node 3",
         "the chain goes on past converter 0x02 into an Audio Mixer it feeds (0x0c); an output "
         "chain ends at an Audio Output, so it is taken to play through 0x02"},
        {"input chain without a pin, serving no wired pin",
         [](ResourceSet& s) {
             // Adds a second input device, converter 8 to 0x23 to mixer 0x0b, which ends at a
             // mixer instead of a pin; it serves no wired pin, so only a warning results.
             s.platforms[0].resource.pathMaps[0].groups[0].devices.push_back(
                 {{{{8, {}, {}}, {0x23, {}, {}}, {0x0b, {}, {}}}}});
         },
         Finding::Severity::Warning, "Platforms.xml: PathMap 3, group 0, device 1, chain 0, node 2",
         "0x0b is an Audio Mixer; an input chain ends at a Pin Complex (the chain serves none of "
         "the board's wired pins, so nothing the board has goes silent)"},
        {"a chain through a node the codec lacks, beside a whole chain to its pin",
         [&](ResourceSet& s) {
             // The device's first chain still reaches pin 0x14, so the second chain's bad node is
             // only a warning.
             s.platforms[0].resource.pathMaps[0].groups[1].devices[0].chains.push_back(
                 {{0x14, {}, {}}, {0x42, {}, {}}, {2, {}, {}}});
         },
         Finding::Severity::Warning, "Platforms.xml: PathMap 3, group 1, device 0, chain 1, node 1",
         "NodeID 66 (0x42) is not a node of this codec (another chain reaches pin 0x14, so "
         "nothing the board has goes silent)"},
        {"verb for another address",
         [&](ResourceSet& s) { appendVerb(verbs(s), 2, 0x14, kSetEapd, kEapdOn); }, error,
         "Info.plist: HDAConfigDefault[0].ConfigData verb 21 (0x21470c02)",
         "for the codec at address 2"},
        {"default on a mixer",
         [&](ResourceSet& s) { appendVerb(verbs(s), 0, 0x0c, kSetPinDefaultFirst, 0xf0); },
         Finding::Severity::Warning,
         "Info.plist: HDAConfigDefault[0].ConfigData verb 21 (0x00c71cf0)",
         "sets a configuration default on an Audio Mixer, not a pin (the codec ignores it)"},
        {"verb for a node the codec lacks",
         [&](ResourceSet& s) { appendVerb(verbs(s), 0, 0x42, kSetEapd, kEapdOn); },
         Finding::Severity::Warning,
         "Info.plist: HDAConfigDefault[0].ConfigData verb 21 (0x04270c02)",
         "for a node this codec does not have (the codec ignores it)"},
        {"two entries for the layout",
         [](ResourceSet& s) {
             // The copied entry has the same codec and layout, so the second one is reported as a
             // duplicate of the first.
             auto& entries = s.hardwareConfigs[0].resource.entries;
             entries.push_back(entries[0]);
         },
         Finding::Severity::Warning, "Info.plist: HDAConfigDefault[1]",
         "a second entry for this codec and layout 3 (the first is Info.plist: "
         "HDAConfigDefault[0]): which one the driver takes is not known"},
        {"pin no chain uses",
         [](ResourceSet& s) { s.platforms[0].resource.pathMaps[0].groups[1].devices.pop_back(); },
         Finding::Severity::Warning, "Platforms.xml",
         "pin 0x15 (HP Out at Ext Front) is wired but no chain uses it"},
        {"outputs sharing a converter",
         [&](ResourceSet& s) {
             // The headphone is rerouted through mixer 0x0c to converter 2, which the speaker
             // already plays through.
             chain(s, 1, 1) = {{0x15, {}, {}}, {0x0c, {}, {}}, {2, {}, {}}};
         },
         Finding::Severity::Warning, "Platforms.xml: PathMap 3, group 1",
         "output devices 0 and 1 both play through converter 0x02"},
    };
    // Each case starts from freshly built resources and must produce exactly one finding;
    // hasErrors must be true only for error cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceSet set = asSet(buildResources(codec, 3));
        c.fault(set);
        const CheckReport report = checkResources(codec, set);
        ASSERT_EQ(report.findings.size(), 1u) << describe(report);
        EXPECT_EQ(report.findings[0].severity, c.severity);
        EXPECT_EQ(report.findings[0].where, c.where);
        EXPECT_NE(report.findings[0].message.find(c.message), std::string::npos)
            << describe(report);
        EXPECT_EQ(report.hasErrors(), c.severity == error);
    }
}

// An output chain that stops at a mixer silences its pin when no converter plays into the mixer.
TEST(CodecVerify, AMixerReachingNoConverterIsAnError) {
    // Each edit drops one entry from a two-entry connection list in the dump text; the expected
    // error shows that mixer 0x0d then reaches no converter.
    std::string text(test::kSmallCodecText);
    for (auto [from, to] :
         {std::pair{"  Connection: 2\n     0x18 0x0c", "  Connection: 1\n     0x18"},
          std::pair{"  Connection: 2\n     0x03 0x0b", "  Connection: 1\n     0x0b"}}) {
        text.replace(text.find(from), std::string_view(from).size(), to);
    }
    const Codec codec = readCodecs(text)->front();
    // Resources come from the unedited codec but are checked against the edited one, so the chain
    // can use a route the edited codec no longer has.
    ResourceSet set = asSet(buildResources(test::smallCodec(), 3));
    Chain& headphone = set.platforms[0].resource.pathMaps[0].groups[1].devices[1].chains[0];
    // The headphone chain is cut back to the pin and mixer 0x0d, with no converter.
    headphone = {{0x15, {}, {}}, {0x0d, {}, {}}};
    const CheckReport report = checkResources(codec, set);
    ASSERT_TRUE(report.hasErrors()) << describe(report);
    EXPECT_NE(describe(report).find("error: Platforms.xml: PathMap 3, group 1, device 1, chain 0, "
                                    "node 1: 0x0d is an Audio Mixer; an output chain ends at an "
                                    "Audio Output"),
              std::string::npos)
        << describe(report);
}

// A real CX20585 laptop with output chains shaped as AppleALC's ThinkPad layouts run them, through
// the mixer its two converters feed: the layout fits.
TEST(CodecVerify, AConexantLaptopFitsChainsThroughItsMixer) {
    // QV_SOURCE_DIR locates the source tree; when the real dump is absent the test skips instead
    // of failing.
    const std::filesystem::path dump =
        std::filesystem::path(QV_SOURCE_DIR) /
        "../shared/codec-dumps/catalogue-codecs/cx20585-lenovo-thinkpad-t400s.txt";
    if (!std::filesystem::exists(dump)) {
        GTEST_SKIP() << "no ../shared/codec-dumps beside the source tree: no real CX20585";
    }
    Result<std::vector<Codec>> codecs = readCodecFile(dump.string());
    ASSERT_TRUE(codecs.ok()) << codecs.error();
    const Codec& codec = codecs->front();
    ResourceSet set = asSet(buildResources(codec, 3));
    // Every output chain that ends at converter 0x10 or 0x11 is extended into 0x24, the mixer both
    // converters feed.
    for (PathMapGroup& group : set.platforms[0].resource.pathMaps[0].groups) {
        for (PathMapDevice& device : group.devices) {
            for (Chain& chain : device.chains) {
                if (chain.back().nodeId == 0x10 || chain.back().nodeId == 0x11) {
                    chain.push_back({0x24, {}, {}});
                }
            }
        }
    }
    // Adds one more device to the last group whose chain is 0x24 followed by 0x10.
    set.platforms[0].resource.pathMaps[0].groups.back().devices.push_back(
        {{{{0x24, {}, {}}, {0x10, {}, {}}}}});
    const CheckReport report = checkResources(codec, set);
    EXPECT_FALSE(report.hasErrors()) << describe(report);
    // Chains that go past a converter into a mixer draw warnings, at least two here, but no
    // errors.
    EXPECT_GE(report.count(Finding::Severity::Warning), 2u) << describe(report);
}

// One problem repeated over the verbs of a configuration is one line with the count and the
// nodes; a problem of one verb names its verb and node; other findings stay as they are.
TEST(CodecVerify, GroupsARepeatedProblemIntoOneLine) {
    // The codec is moved to address 2 only after building, so every built verb (address 0) is for
    // another address.
    Codec codec = test::smallCodec();
    ResourceSet set = asSet(buildResources(codec, 3));
    codec.address = 2;
    plist::Data& verbs = set.hardwareConfigs[0].resource.entries[0].configData;
    // This verb has the right address but node 0x42, which the codec lacks.
    appendVerb(verbs, 2, 0x42, kSetEapd, kEapdOn);
    // Removing the headphone device leaves pin 0x15 wired but unused.
    set.platforms[0].resource.pathMaps[0].groups[1].devices.pop_back();
    const CheckReport report = checkResources(codec, set);
    // 22 errors: 21 ConfigData verbs plus the one WakeConfigData verb, all for address 0.
    EXPECT_EQ(report.count(Finding::Severity::Error), 22u);
    // The 21 repeated verbs merge into one line with the count and their nodes; the single-verb
    // problems keep their verb index and node.
    EXPECT_EQ(reportLines(report),
              (std::vector<std::string>{
                  "warning: Platforms.xml: pin 0x15 (HP Out at Ext Front) is wired but no chain "
                  "uses it",
                  "error: Info.plist: HDAConfigDefault[0].ConfigData, 21 verbs, nodes 0x14 0x15 "
                  "0x18 0x19 0x1e: for the codec at address 0; this codec is at address 2",
                  "warning: Info.plist: HDAConfigDefault[0].ConfigData verb 21 (0x24270c02), node "
                  "0x42: for a node this codec does not have (the codec ignores it)",
                  "error: Info.plist: HDAConfigDefault[0].WakeConfigData verb 0 (0x01470c02), "
                  "node 0x14: for the codec at address 0; this codec is at address 2",
              }));
}

// Where a loader may move verbs for address 0 to the codec's own address, such verbs are only
// unconfirmed; verbs for a third address are still wrong.
TEST(CodecVerify, ReaddressingByALoaderIsUnconfirmed) {
    Codec codec = test::smallCodec();
    ResourceSet set = asSet(buildResources(codec, 3));
    codec.address = 2;
    appendVerb(set.hardwareConfigs[0].resource.entries[0].configData, 1, 0x14, kSetEapd, kEapdOn);
    // With readdressingUnconfirmed, address-0 verbs become warnings, while the verb for address 1
    // is still an error.
    const CheckReport report = checkResources(codec, set, {.readdressingUnconfirmed = true});
    EXPECT_EQ(reportLines(report),
              (std::vector<std::string>{
                  "warning: Info.plist: HDAConfigDefault[0].ConfigData, 21 verbs, nodes 0x14 0x15 "
                  "0x18 0x19 0x1e: for the codec at address 0; this codec is at address 2, and "
                  "whether they are moved to it is unconfirmed",
                  "error: Info.plist: HDAConfigDefault[0].ConfigData verb 21 (0x11470c02), node "
                  "0x14: for the codec at address 1; this codec is at address 2",
                  "warning: Info.plist: HDAConfigDefault[0].WakeConfigData verb 0 (0x01470c02), "
                  "node 0x14: for the codec at address 0; this codec is at address 2, and whether "
                  "they are moved to it is unconfirmed",
              }));
}

TEST(CodecVerify, ChecksOnlyWhatTheLayoutsReferTo) {
    const Codec codec = test::smallCodec();
    ResourceSet set = asSet(buildResources(codec, 3));
    // A path map and a configuration entry of another layout, both broken, are not looked at.
    PathMap other{12, {PathMapGroup{{PathMapDevice{{Chain{{0x99, {}, {}}}}}}}}};
    set.platforms[0].resource.pathMaps.push_back(other);
    // This entry is for layout 12, which no layout refers to, so its verbs are not checked.
    ConfigDefaultEntry entry{"other", 0x10ec0269, 12, {0x71, 0x47, 0x1c, 0x10}, {}, false, {}};
    set.hardwareConfigs[0].resource.entries.push_back(entry);
    EXPECT_TRUE(checkResources(codec, set).findings.empty());

    // Without the layout every path map and every entry of the codec counts (the chain of a
    // node the codec lacks serves none of its pins: a warning).
    set.layouts.clear();
    const CheckReport report = checkResources(codec, set);
    EXPECT_EQ(report.count(Finding::Severity::Error), 1u) << describe(report);
    EXPECT_EQ(report.count(Finding::Severity::Warning), 1u) << describe(report);
}

}  // namespace
}  // namespace qv::codec
