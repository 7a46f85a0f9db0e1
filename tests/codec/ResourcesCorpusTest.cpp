/*
 * Runs resource generation over every codec in the shared dump corpus and holds each result to the
 * properties of hand-made resources. Every .txt dump beside the source tree is parsed. A codec
 * that whyNoResources refuses must have no wired analog pins. Every other codec has its resources
 * built, written to a folder, read back and checked by checkCodec. checkCodec adds its counts to a
 * shared Tally, which is printed once at the end. The test is skipped when the corpus folder is
 * absent, and otherwise needs more than 100 codecs with resources.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "codec/CodecFile.h"
#include "codec/PinRoles.h"
#include "codec/ResourceCheck.h"
#include "codec/ResourceFolder.h"
#include "codec/ResourceReader.h"
#include "support/TemporaryFolder.h"

namespace qv::codec {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpusDumps() {
    std::vector<fs::path> dumps;
    const fs::path folder = fs::path(QV_SOURCE_DIR) / ".." / "shared" / "codec-dumps";
    // The error_code overload makes a missing folder produce no entries instead of throwing, which
    // leads to the skip below.
    std::error_code error;
    for (const auto& item : fs::directory_iterator(folder, error)) {
        if (item.path().extension() == ".txt") {
            dumps.push_back(item.path());
        }
    }
    // Sorted so dumps, and so failures and the printed totals, come in the same order on every
    // run.
    std::ranges::sort(dumps);
    return dumps;
}

// The kind of input a pin is, told apart from the name the layout gives it.
std::string inputKind(const Node& pin) {
    // Digital pins are sorted out first, before the pin configuration's device is looked at.
    if (isDigitalPin(pin)) {
        return "digital";
    }
    if (pinConfigInUse(pin)->device == DefaultDevice::MicIn) {
        return isBuiltInPin(pin) ? "built-in mic" : "mic jack";
    }
    return "line level";
}

// What the resources of the whole folder come to.
struct Tally {
    // Counts across all dumps: routedPins is a subset of wiredPins, and warnings adds the check's
    // warnings per codec.
    std::size_t codecs = 0, built = 0, refused = 0, wiredPins = 0, routedPins = 0, drivenPins = 0,
                boosts = 0, warnings = 0;
};

// Checks one codec's resources, written and read back as files: they pass the check, no two
// kinds of input share a name, every pin the kernel drives is routed, every mic pin whose
// input amplifier has steps has a boost.
void checkCodec(const Codec& codec, Tally& tally) {
    qv::test::TemporaryFolder folder;
    // Writing and re-reading tests the file round trip as well as the built resources themselves.
    auto written = writeResourceFolder(buildResources(codec, 7), folder.path(), {});
    ASSERT_TRUE(written.ok()) << written.error();
    ResourceSet set;
    for (const fs::path& file : *written) {
        ASSERT_TRUE(readResourceFile(file, set).ok());
    }
    const CheckReport report = checkResources(codec, set);
    EXPECT_FALSE(report.hasErrors()) << reportLines(report).front();
    tally.warnings += report.count(Finding::Severity::Warning);
    // Generated resources are expected to give exactly one layout, and its first reference names
    // the inputs.
    ASSERT_EQ(set.layouts.size(), 1u);
    const PathMapReference& reference = set.layouts[0].resource.references.at(0);

    std::set<NodeId> routed;
    std::map<std::string, std::set<std::string>> kindsByName;
    // Input names in the reference are taken in the order input devices appear across all groups,
    // so this counter walks them in step.
    std::size_t input = 0;
    for (const PathMapGroup& group : set.platforms[0].resource.pathMaps.at(0).groups) {
        for (const PathMapDevice& device : group.devices) {
            const Chain& chain = device.chains.at(0);
            const Node* front = findNode(codec, static_cast<NodeId>(chain.front().nodeId));
            // An input chain starts at the ADC and ends at its pin, while an output chain starts
            // at the pin; this picks the pin end for either.
            const bool isInput = front->kind == NodeKind::AudioInput;
            const ChainNode& end = isInput ? chain.back() : chain.front();
            const Node& pin = *findNode(codec, static_cast<NodeId>(end.nodeId));
            routed.insert(pin.nid);
            if (!isInput) {
                continue;
            }
            kindsByName[reference.inputs.at(input++)].insert(inputKind(pin));
            // A boost is required only where a mic pin's input amplifier has volume steps; adding
            // the bool counts 1 when a boost is present.
            if (pinConfigInUse(pin)->device == DefaultDevice::MicIn && pin.ampIn &&
                pin.ampIn->hasVolume()) {
                EXPECT_TRUE(end.boost) << "mic pin " << nodeIdText(pin.nid) << " has no Boost";
                tally.boosts += end.boost.has_value();
            }
        }
    }
    // One name must not cover, say, both a mic jack and a line input.
    for (const auto& [name, kinds] : kindsByName) {
        EXPECT_EQ(kinds.size(), 1u) << "inputs of several kinds are called " << name;
    }
    for (const Node& node : codec.nodes) {
        // Only wired pins with a direction count toward the routed share; a kernel-driven pin is a
        // hard failure if unrouted.
        if (isWiredPin(node) && pinDirection(node)) {
            ++tally.wiredPins;
            tally.routedPins += routed.contains(node.nid);
        }
        if (isKernelDrivenPin(node)) {
            EXPECT_TRUE(routed.contains(node.nid))
                << "pin " << nodeIdText(node.nid) << " is driven by the kernel but not routed";
            ++tally.drivenPins;
        }
    }
}

// Every codec of every real dump: resources for each one with an analog device, a reason for
// each one without.
TEST(ResourcesCorpus, EveryCodecGetsResourcesAsGoodAsHandMadeOnes) {
    const std::vector<fs::path> dumps = corpusDumps();
    if (dumps.empty()) {
        GTEST_SKIP() << "no ../shared/codec-dumps beside the source tree: corpus not checked";
    }
    Tally tally;
    for (const fs::path& dump : dumps) {
        auto codecs = readCodecFile(dump.string());
        ASSERT_TRUE(codecs.ok()) << codecs.error();
        for (const Codec& codec : *codecs) {
            SCOPED_TRACE(dump.filename().string() + " " + codec.name);
            ++tally.codecs;
            // A codec given a reason is allowed no resources only when it truly has no wired
            // analog pin.
            if (whyNoResources(codec)) {
                ++tally.refused;
                EXPECT_FALSE(hasWiredAnalogPins(codec)) << *whyNoResources(codec);
                continue;
            }
            ++tally.built;
            checkCodec(codec, tally);
        }
    }
    std::printf(
        "%zu dumps, %zu codecs: %zu with resources, %zu without an analog pin; %zu of %zu pins "
        "with a device routed, %zu of them driven by the kernel; %zu mic boosts; %zu warnings\n",
        dumps.size(), tally.codecs, tally.built, tally.refused, tally.routedPins, tally.wiredPins,
        tally.drivenPins, tally.boosts, tally.warnings);
    EXPECT_GT(tally.built, 100u);
}

}  // namespace
}  // namespace qv::codec
