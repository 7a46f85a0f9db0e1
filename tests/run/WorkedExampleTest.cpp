/*
 * Builds a sample driver bundle on disk, then runs the patch steps on it in order: reading the
 * bundle's version into the run, building the find/replace list, and patching the executable. The
 * fixture's harness supplies the shared `RunContext` and the console, and the test fills in the
 * request before calling `context()`. The expected bytes are computed separately from the sample's
 * record of where each codec ID was planted. The result must match those bytes exactly, IDs at odd
 * hex-digit offsets (the decoys) must be left untouched, and the console must carry the version
 * line and the occurrences line.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "patch/DriverVersion.h"
#include "samplebundle/SampleBundle.h"
#include "support/RunHarness.h"

namespace {

using qv::plist::Array;
using qv::plist::Data;
using qv::plist::Dictionary;

// A sample driver 2.4.1 whose executable is patched for target 10ec0269 in place of 10ec0885,
// through a run's steps, in its working copy.
struct WorkedExampleTest : ::testing::Test {
    qv::test::TestEnvironment env;
    qv::test::RunHarness harness{env};
    std::filesystem::path bundle = env.paths.workArea / "AppleHDA.kext";

    // Returns the console lines posted so far, each with its last character dropped, so the
    // comparisons below can be written without a trailing newline.
    std::vector<std::string> consoleTexts() {
        // Lines posted through the main queue only reach the console once it is drained, so
        // draining comes before reading.
        harness.mainQueue.drain();
        std::vector<std::string> texts;
        for (const auto& line : harness.lines->lines()) {
            texts.push_back(line.text.substr(0, line.text.size() - 1));
        }
        return texts;
    }
};

// The little-endian bytes of a codec ID.
std::array<std::uint8_t, 4> storedForm(std::uint32_t id) {
    return {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
            static_cast<std::uint8_t>(id >> 16), static_cast<std::uint8_t>(id >> 24)};
}

TEST_F(WorkedExampleTest, EveryPlantedIdIsRewrittenAndNothingElse) {
    qv::sample::BundleOptions options;
    options.shortVersion = "2.4.1";
    options.bundleVersion = "2.4.1fc1";
    options.executableSize = 1024 * 1024;
    ASSERT_TRUE(qv::sample::writeBundle(bundle, options));
    const auto sample = qv::sample::makeExecutable(options);
    ASSERT_TRUE(sample);

    harness.request.codecName = "ALC269";
    harness.request.targetId = "10ec0269";
    harness.request.patchId = "10ec0885";
    qv::run::RunContext& run = harness.context();
    // The version rule for "2.4.1" supplies the ranges, while `HDAversion` keeps the full bundle
    // version "2.4.1fc1".
    ASSERT_TRUE(qv::run::determineRangesArrayByDriverAtPath(run, bundle));
    EXPECT_EQ(run.HDAversion, "2.4.1fc1");
    EXPECT_EQ(run.expected, 2);
    EXPECT_EQ(run.rangesArray, qv::patch::versionRule("2.4.1")->rangesArray);

    // Each Find value is an ID in the byte order of `storedForm`. 10ec0884 is zeroed and 10ec0885
    // is replaced by 10ec0269, and each entry expects `run.expected` occurrences.
    const Array list = qv::run::find_codec_ranges(run);
    EXPECT_EQ(list, (Array{Dictionary{{"Find", "8408ec10"},
                                      {"Replace", "00000000"},
                                      {"Comment", "Zeroing 10ec0884 codec"},
                                      {"Occurrences", 2}},
                           Dictionary{{"Find", "8508ec10"},
                                      {"Replace", "6902ec10"},
                                      {"Comment", "Patching 10ec0885 with 10ec0269 codec"},
                                      {"Occurrences", 2}}}));

    const auto patched = qv::run::patchKextAtPath(run, list);
    ASSERT_TRUE(patched);

    Data expected = sample->bytes;
    int rewritten = 0;
    for (const auto& planted : sample->planted) {
        // A planted ID starts on an even hex-digit offset, so dividing by 2 gives its byte offset:
        // digit offset 40 is byte 20.
        ASSERT_EQ(planted.digitOffset % 2, 0u);
        // This follows the find list: 10ec0885 becomes 10ec0269, 10ec0884 becomes zero, and any
        // other planted ID stays as it is.
        const std::uint32_t replacement = planted.codecId == 0x10ec0885   ? 0x10ec0269
                                          : planted.codecId == 0x10ec0884 ? 0
                                                                          : planted.codecId;
        if (replacement != planted.codecId) {
            const auto stored = storedForm(replacement);
            std::copy(stored.begin(), stored.end(), expected.begin() + planted.digitOffset / 2);
            ++rewritten;
        }
    }
    // Two IDs, each planted `run.expected` (2) times, give 4 rewrites.
    EXPECT_EQ(rewritten, 4) << "each of the two IDs is planted `expected` times";
    EXPECT_EQ(patched->size(), sample->bytes.size());
    EXPECT_TRUE(*patched == expected) << "every planted ID rewritten, nothing else changed";
    // A decoy starts half-way through a byte, so a byte-aligned search cannot match it.
    for (const auto& decoy : sample->decoys) {
        EXPECT_EQ(decoy.digitOffset % 2, 1u);
    }
    // After the patch, the only remaining instances of the two IDs must be their decoys, found at
    // the same offsets.
    const auto decoysLeft = qv::sample::findCodecIds(*patched, {0x10ec0884, 0x10ec0885});
    std::vector<qv::sample::CodecIdPlacement> decoysOfTheIds;
    for (const auto& decoy : sample->decoys) {
        if (decoy.codecId == 0x10ec0884 || decoy.codecId == 0x10ec0885) {
            decoysOfTheIds.push_back(decoy);
        }
    }
    EXPECT_FALSE(decoysOfTheIds.empty());
    EXPECT_EQ(decoysLeft, decoysOfTheIds) << "decoys at odd offsets stay where they were";

    const auto lines = consoleTexts();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "AppleHDA version: 2.4.1fc1") << "the version line stays";
    EXPECT_EQ(lines.back(), "\toccurrences 2 of 2 expected patched!");
}

}  // namespace
