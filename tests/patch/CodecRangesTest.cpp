/*
 * Tests findCodecRanges, which builds Find/Replace patch records for swapping one codec ID for
 * another, along with two helpers it uses. Each request takes its range list and expected
 * occurrence count from versionRule for a driver version, and names ALC269 as the chosen codec.
 * The tests check the returned records and the green console lines. Those lines report how many
 * range entries are checked and end with a summary.
 */
#include <gtest/gtest.h>

#include <string>

#include "ConsoleCapture.h"
#include "patch/CodecRanges.h"
#include "patch/DriverVersion.h"

namespace {

using qv::Color;
using qv::ConsoleLine;
using qv::patch::CodecRangeRequest;
using qv::patch::findCodecRanges;
using qv::patch::hextSringToNumber;
using qv::patch::reverseBytes;
using qv::plist::Array;
using qv::plist::Dictionary;

// One patch record in the shape findCodecRanges returns: little-endian hex text for Find and
// Replace, a comment, and the occurrence count from the version rule.
Dictionary record(std::string find, std::string replace, std::string comment,
                  std::int64_t occurrences) {
    return Dictionary{{"Find", std::move(find)},
                      {"Replace", std::move(replace)},
                      {"Comment", std::move(comment)},
                      {"Occurrences", occurrences}};
}

// Reduces lines to their text. Any line that is not green fails the test, because every message
// these cases produce is informational.
std::vector<std::string> texts(const std::vector<ConsoleLine>& lines) {
    std::vector<std::string> result;
    for (const auto& line : lines) {
        EXPECT_EQ(line.color, Color::Green) << line.text;
        result.push_back(line.text);
    }
    return result;
}

struct CodecRangesTest : ::testing::Test {
    qv::test::ConsoleCapture capture;

    // ASSERT cannot be used in a function that returns a value, so only versions known to have a
    // rule are passed in.
    CodecRangeRequest request(const char* shortVersion, std::string target, std::string patch) {
        const auto rule = qv::patch::versionRule(shortVersion);
        EXPECT_TRUE(rule);
        return {"ALC269", std::move(target), std::move(patch), rule->rangesArray, rule->expected};
    }
};

// The 2.4.1 list holds 10ec0884 at index 11 and 10ec0885 at index 13. 0x10ec0884 lies between
// 0x10ec0269 and 0x10ec0885, so it is zeroed: its Find is reverseBytes("10ec0884") = "8408ec10".
// The count 2 comes from the rule.
TEST_F(CodecRangesTest, WorkedExampleZeroesTheComparisonBetweenTheIdsThenPatchesTheId) {
    // A line logged before the call must still be there afterwards, because findCodecRanges only
    // adds lines.
    capture.console.appendText("AppleHDA version: 2.4.1fc1");
    const Array list = findCodecRanges(request("2.4.1", "10ec0269", "10ec0885"), capture.console);
    EXPECT_EQ(list,
              (Array{record("8408ec10", "00000000", "Zeroing 10ec0884 codec", 2),
                     record("8508ec10", "6902ec10", "Patching 10ec0885 with 10ec0269 codec", 2)}));
    EXPECT_EQ(texts(capture.lines()),
              (std::vector<std::string>{"AppleHDA version: 2.4.1fc1", "Choosen codec is ALC269",
                                        "Checking 18 range comparisons between 10ec0885 and "
                                        "10ec0269",
                                        "Found range comparison 10ec0884",
                                        "1 codec range comparison(s) to patch"}))
        << "the lines before, the version line among them, stay";
}

TEST_F(CodecRangesTest, ScanStopsAtTheFirstEntryEqualToEitherId) {
    // List 5 holds the target 10de0006 early; 10ec0884, 10ec0261 and others after it lie
    // between the IDs but are never examined.
    const Array list = findCodecRanges(request("2.1.7", "10de0006", "10ec0885"), capture.console);
    EXPECT_EQ(list,
              (Array{record("8508ec10", "0600de10", "Patching 10ec0885 with 10de0006 codec", 4)}));
    EXPECT_EQ(texts(capture.lines()).back(), "No codec range comparisons require patching");
}

// 10de0000 is below every listed ID, so each entry before 10ec0885 that is greater than the target
// is zeroed. The summary counts the five zeroings but not the ID patch.
TEST_F(CodecRangesTest, EveryComparisonBetweenTheIdsUpToThePatchCodecIsZeroed) {
    const Array list = findCodecRanges(request("2.4.1", "10de0000", "10ec0885"), capture.console);
    std::vector<std::string> comments;
    for (const auto& patch : list) {
        comments.push_back(*patch.dict()->string("Comment"));
    }
    EXPECT_EQ(comments, (std::vector<std::string>{
                            "Zeroing 10de0006 codec", "Zeroing 10ec0261 codec",
                            "Zeroing 10de003f codec", "Zeroing 10ec0884 codec",
                            "Zeroing 10ec0262 codec", "Patching 10ec0885 with 10de0000 codec"}));
    EXPECT_EQ(texts(capture.lines()).back(), "5 codec range comparison(s) to patch");
}

// No version line was logged first here, so the console starts with the chosen-codec line. Only
// the ID patch comes back.
TEST_F(CodecRangesTest, TargetAbovePatchCodecFindsNothing) {
    const Array list = findCodecRanges(request("2.4.1", "10ec0892", "10ec0885"), capture.console);
    EXPECT_EQ(list,
              (Array{record("8508ec10", "9208ec10", "Patching 10ec0885 with 10ec0892 codec", 2)}));
    EXPECT_EQ(texts(capture.lines()),
              (std::vector<std::string>{"Choosen codec is ALC269",
                                        "Checking 18 range comparisons between 10ec0885 and "
                                        "10ec0892",
                                        "No codec range comparisons require patching"}));
}

// With no chosen codec, the log prints (null) and no comparison is checked. The ID patch is still
// built, and its count still comes from the rule.
TEST_F(CodecRangesTest, PatchCodecOutsideTheListGivesTheIdPatchAlone) {
    CodecRangeRequest missing = request("2.4.1", "10ec0269", "10ec0282");
    missing.choosenCodec.reset();
    const Array list = findCodecRanges(missing, capture.console);
    EXPECT_EQ(list,
              (Array{record("8202ec10", "6902ec10", "Patching 10ec0282 with 10ec0269 codec", 2)}));
    EXPECT_EQ(
        texts(capture.lines()),
        (std::vector<std::string>{"Choosen codec is (null)", "No codec range comparisons to check",
                                  "No codec range comparisons require patching"}));
}

// Reverses the first four hex pairs. Digits beyond eight are dropped, and a shorter text has only
// the pairs it holds reversed: "10ec08" becomes "08ec10".
TEST(CodecRanges, ReverseBytesGivesTheLittleEndianOrder) {
    EXPECT_EQ(reverseBytes("10ec0885"), "8508ec10");
    EXPECT_EQ(reverseBytes("8384767f"), "7f768483");
    EXPECT_EQ(reverseBytes("10ec0885ff"), "8508ec10");
    EXPECT_EQ(reverseBytes("10ec08"), "08ec10") << "too short: no crash, a shorter text";
    EXPECT_EQ(reverseBytes(""), "");
}

// Leading spaces and an optional 0x or 0X are skipped, and either case is read. Reading stops at
// the first non-hex character, gives 0 when no digit is read, and saturates at the 64-bit maximum
// on overflow.
TEST(CodecRanges, HextSringToNumberScansLikeAHexScanner) {
    const struct {
        const char* text;
        std::uint64_t number;
    } cases[] = {
        {"10ec0885", 0x10ec0885},
        {"0x1F", 31},
        {"zz", 0},
        {"", 0},
        {"  10EC0892", 0x10ec0892},
        {"0X10de:0000", 0x10de},
        {"0x", 0},
        {"ffffffffffffffff", ~0ull},
        {"123456789abcdef0123", ~0ull},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hextSringToNumber(c.text), c.number) << c.text;
    }
}

}  // namespace
