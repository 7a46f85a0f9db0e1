/*
 * Tests determineRangesArrayByDriverAtPath, which reads a driver bundle's Info.plist and fills the
 * run context with its version and the codec ranges to patch. They also test find_codec_ranges,
 * which later turns those ranges into patch entries. Each test writes an Info.plist with chosen
 * version keys, calls the step on the shared RunContext and checks the fields it set or left as
 * they were. Each test also checks the console lines it printed after draining the main queue.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "plist/Codec.h"
#include "support/RunHarness.h"

namespace {

namespace fs = std::filesystem;
using qv::plist::Dictionary;

// Console lines reach harness.lines only after the main queue is drained. Each text loses its last
// character, so the lists compare without it.
std::vector<std::string> consoleTexts(qv::test::RunHarness& harness) {
    harness.mainQueue.drain();
    std::vector<std::string> texts;
    for (const auto& line : harness.lines->lines()) {
        texts.push_back(line.text.substr(0, line.text.size() - 1));
    }
    return texts;
}

// The run reads the driver's version and keeps what it decides for its later steps.
struct DriverSteps : ::testing::Test {
    qv::test::TestEnvironment env;
    qv::test::RunHarness harness{env};
    // A reference into the harness, so fields set here are what the steps read and write.
    qv::run::RunContext& run = harness.context();
    fs::path bundle = env.root / "AppleHDA.kext";

    void writeInfo(const Dictionary& info) {
        fs::create_directories(bundle / "Contents");
        ASSERT_TRUE(qv::plist::writeFile(bundle / "Contents/Info.plist", info));
    }
};

TEST_F(DriverSteps, UnknownVersionIsLoggedAndLeavesTheListAsItWas) {
    writeInfo({{"CFBundleShortVersionString", "270.1"}, {"CFBundleVersion", "270.1.5"}});
    run.rangesArray = {"10ec0885"};
    run.expected = 4;
    // 270.1 is a short version the step does not know, so it gives false and resets expected to 0.
    // The ranges already set are kept, and CFBundleVersion is still recorded and printed.
    EXPECT_FALSE(qv::run::determineRangesArrayByDriverAtPath(run, bundle));
    EXPECT_EQ(run.expected, 0);
    EXPECT_EQ(run.HDAversion, "270.1.5");
    EXPECT_EQ(run.rangesArray, std::vector<std::string>{"10ec0885"});
    EXPECT_EQ(consoleTexts(harness), std::vector<std::string>{"AppleHDA version: 270.1.5"});
}

TEST_F(DriverSteps, BundleWithoutAShortVersionIsUnknownWithoutAWord) {
    run.expected = 2;
    run.HDAversion = "before";
    // No Info.plist at all also gives false without printing anything.
    EXPECT_FALSE(qv::run::determineRangesArrayByDriverAtPath(run, bundle)) << "no Info.plist";
    writeInfo({{"CFBundleVersion", "2.4.1fc1"}});
    EXPECT_FALSE(qv::run::determineRangesArrayByDriverAtPath(run, bundle));
    EXPECT_EQ(run.expected, 0);
    // Without CFBundleShortVersionString the step leaves HDAversion as it was and says nothing.
    EXPECT_EQ(run.HDAversion, "before");
    EXPECT_TRUE(consoleTexts(harness).empty());
}

TEST_F(DriverSteps, MissingBundleVersionIsShownAsNull) {
    writeInfo({{"CFBundleShortVersionString", "2.2.5"}});
    // A known short version is enough: expected becomes 4 even though CFBundleVersion is absent,
    // and the absent version prints as (null).
    EXPECT_TRUE(qv::run::determineRangesArrayByDriverAtPath(run, bundle));
    EXPECT_EQ(run.expected, 4);
    EXPECT_EQ(consoleTexts(harness), std::vector<std::string>{"AppleHDA version: (null)"});
}

TEST_F(DriverSteps, PatchListComesFromTheVersionReadAndKeepsItsLine) {
    writeInfo({{"CFBundleShortVersionString", "2.2.5"}, {"CFBundleVersion", "2.2.5a3"}});
    ASSERT_TRUE(qv::run::determineRangesArrayByDriverAtPath(run, bundle));
    EXPECT_EQ(run.HDAversion, "2.2.5a3");
    // The version 2.2.5 gives 18 ranges.
    EXPECT_EQ(run.rangesArray.size(), 18u);
    harness.request.targetId = "10ec0269";
    const qv::plist::Array list = qv::run::find_codec_ranges(run);
    // The Replace text is the target ID 10ec0269 with its four bytes reversed: 10 ec 02 69 becomes
    // 69 02 ec 10.
    EXPECT_EQ(list, (qv::plist::Array{Dictionary{{"Find", "l)ul(n"},
                                                 {"Replace", "6902ec10"},
                                                 {"Comment", "Patching (null) with 10ec0269 codec"},
                                                 {"Occurrences", 4}}}))
        << "an absent patch codec reads as (null) and cannot be reversed into an ID";
    EXPECT_EQ(consoleTexts(harness),
              (std::vector<std::string>{"AppleHDA version: 2.2.5a3", "Choosen codec is (null)",
                                        "No codec range comparisons to check",
                                        "No codec range comparisons require patching"}));
}

}  // namespace
