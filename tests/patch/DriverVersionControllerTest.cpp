/*
 * Tests AppDelegate's version lookup. It reads CFBundleShortVersionString and CFBundleVersion from
 * a bundle's Contents/Info.plist, picks the range list and expected count by version rule, and
 * logs the bundle version. Each test writes its own Info.plist under a fresh test environment and
 * drains the app's main queue before reading the console.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "plist/Codec.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using qv::plist::Dictionary;

// Drops the last character of each line, the line feed, without checking what it is.
std::vector<std::string> consoleTexts(const qv::test::TestEnvironment& env) {
    std::vector<std::string> texts;
    for (const auto& line : env.consoleLines->lines()) {
        texts.push_back(line.text.substr(0, line.text.size() - 1));
    }
    return texts;
}

struct DriverVersionControllerTest : ::testing::Test {
    qv::test::TestEnvironment env;
    std::unique_ptr<AppDelegate> app = env.makeAppDelegate();
    fs::path bundle = env.root / "AppleHDA.kext";

    void writeInfo(const Dictionary& info) {
        fs::create_directories(bundle / "Contents");
        ASSERT_TRUE(qv::plist::writeFile(bundle / "Contents/Info.plist", info));
    }
};

// For an unknown version, expected drops to 0 while rangesArray keeps its old entries. HDAversion
// and the log still take the bundle version.
TEST_F(DriverVersionControllerTest, UnknownVersionIsLoggedAndLeavesTheListAsItWas) {
    writeInfo({{"CFBundleShortVersionString", "270.1"}, {"CFBundleVersion", "270.1.5"}});
    app->rangesArray = {"10ec0885"};
    app->expected = 4;
    EXPECT_FALSE(app->determineRangesArrayByDriverAtPath(bundle.string()));
    EXPECT_EQ(app->expected, 0);
    EXPECT_EQ(app->HDAversion, "270.1.5");
    EXPECT_EQ(app->rangesArray, std::vector<std::string>{"10ec0885"});
    app->mainQueue.drain();
    EXPECT_EQ(consoleTexts(env), std::vector<std::string>{"AppleHDA version: 270.1.5"});
}

// Without the plist, or without a short version, the lookup returns false before logging, and
// HDAversion keeps its earlier value.
TEST_F(DriverVersionControllerTest, BundleWithoutAShortVersionIsUnknownWithoutAWord) {
    app->expected = 2;
    app->HDAversion = "before";
    EXPECT_FALSE(app->determineRangesArrayByDriverAtPath(bundle.string())) << "no Info.plist";
    writeInfo({{"CFBundleVersion", "2.4.1fc1"}});
    EXPECT_FALSE(app->determineRangesArrayByDriverAtPath(bundle.string()));
    EXPECT_EQ(app->expected, 0);
    EXPECT_EQ(app->HDAversion, "before");
    app->mainQueue.drain();
    EXPECT_TRUE(consoleTexts(env).empty());
}

// A missing CFBundleVersion does not stop the lookup. The log shows (null), and rule 2.2.5 still
// sets expected to 4.
TEST_F(DriverVersionControllerTest, MissingBundleVersionIsShownAsNull) {
    writeInfo({{"CFBundleShortVersionString", "2.2.5"}});
    EXPECT_TRUE(app->determineRangesArrayByDriverAtPath(bundle.string()));
    EXPECT_EQ(app->expected, 4);
    app->mainQueue.drain();
    EXPECT_EQ(consoleTexts(env), std::vector<std::string>{"AppleHDA version: (null)"});
}

TEST_F(DriverVersionControllerTest, PatchListComesFromTheVersionReadAndClearsTheConsole) {
    writeInfo({{"CFBundleShortVersionString", "2.2.5"}, {"CFBundleVersion", "2.2.5a3"}});
    ASSERT_TRUE(app->determineRangesArrayByDriverAtPath(bundle.string()));
    EXPECT_EQ(app->HDAversion, "2.2.5a3");
    // 18 matches the length of the fourth range list.
    EXPECT_EQ(app->rangesArray.size(), 18u);
    app->target_id = "10ec0269";
    // The patch codec was never set, so it reads as "(null)". Its pairs "(n", "ul" and "l)"
    // reversed give the Find "l)ul(n". The version line logged earlier is gone, because this call
    // clears the console first.
    const qv::plist::Array list = app->find_codec_ranges();
    EXPECT_EQ(list, (qv::plist::Array{Dictionary{{"Find", "l)ul(n"},
                                                 {"Replace", "6902ec10"},
                                                 {"Comment", "Patching (null) with 10ec0269 codec"},
                                                 {"Occurrences", 4}}}))
        << "an absent patch codec reads as (null) and cannot be reversed into an ID";
    app->mainQueue.drain();
    EXPECT_EQ(
        consoleTexts(env),
        (std::vector<std::string>{"Choosen codec is (null)", "No codec range comparisons to check",
                                  "No codec range comparisons require patching"}));
}

}  // namespace
