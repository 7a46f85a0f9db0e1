#include <gtest/gtest.h>

#include <string>

#include "ConsoleCapture.h"
#include "patch/BinaryPatcher.h"
#include "patch/QVStringFormat.h"

namespace {

using qv::Color;
using qv::ConsoleLine;
using qv::patch::patchBinary;
using qv::plist::Array;
using qv::plist::Data;
using qv::plist::Dictionary;
using qv::plist::Value;

Data bytes(const std::string& hex) {
    return QVStringFormat::HexStringToData(hex);
}

std::string hex(const Data& data) {
    return QVStringFormat::stringFromData(data, 0);
}

Value patch(std::string find, std::string replace) {
    return Dictionary{{"Find", std::move(find)}, {"Replace", std::move(replace)}};
}

ConsoleLine red(std::string text) {
    return {std::move(text), Color::Red};
}

ConsoleLine green(std::string text) {
    return {std::move(text), Color::Green};
}

struct BinaryPatcherTest : ::testing::Test {
    qv::test::ConsoleCapture capture;

    std::optional<Data> run(const std::string& binaryHex, const Array& patterns) {
        return patchBinary(bytes(binaryHex), patterns, capture.console);
    }
};

TEST_F(BinaryPatcherTest, RecordsWithoutBothKeysAreDroppedSilentlyAndTakeNoNumber) {
    const Array patterns = {
        Dictionary{{"Find", "aa"}},
        Dictionary{{"Replace", "bb"}},
        Value("not a record"),
    };
    EXPECT_FALSE(run("aabb", patterns));
    EXPECT_EQ(capture.lines(),
              (std::vector<ConsoleLine>{red("No valid patches to apply, aborting.")}));
}

TEST_F(BinaryPatcherTest, InvalidRecordsAreReportedWithTheirNumberAndSkipped) {
    const Array patterns = {
        Dictionary{{"Find", "aa"}},                           // no Replace: no number
        patch("", "bbbb"),                                    // patch 1
        patch("11", "2222"),                                  // patch 2
        patch("cc", "dd"),                                    // patch 3, valid
        patch("", ""),                                        // patch 4
        Dictionary{{"Find", Data{0xcc}}, {"Replace", "dd"}},  // patch 5: not text
    };
    const auto result = run("11cc", patterns);
    ASSERT_TRUE(result);
    EXPECT_EQ(hex(*result), "11dd");
    EXPECT_EQ(capture.lines(),
              (std::vector<ConsoleLine>{
                  red("Find is empty in patch 1.."),
                  red("Find and Replace does not have the same lenght in patch 1.."),
                  red("patch 1 is invalid, skipping it!"),
                  red("Find and Replace does not have the same lenght in patch 2.."),
                  red("patch 2 is invalid, skipping it!"),
                  red("Find is empty in patch 4.."),
                  red("Replace is empty in patch 4.."),
                  red("patch 4 is invalid, skipping it!"),
                  red("Find is empty in patch 5.."),
                  red("Find and Replace does not have the same lenght in patch 5.."),
                  red("patch 5 is invalid, skipping it!"),
                  green("occurrences 1 patched!"),
              }));
}

TEST_F(BinaryPatcherTest, EveryMatchIsReplacedAndCountedWhateverOccurrencesSays) {
    Array patterns = {Dictionary{{"Find", "8508ec10"},
                                 {"Replace", "6902ec10"},
                                 {"Comment", "Patching 10ec0885 with 10ec0269 codec"},
                                 {"Occurrences", 2}}};
    const auto result = run("8508ec10008508ec108508ec10", patterns);
    ASSERT_TRUE(result);
    EXPECT_EQ(hex(*result), "6902ec10006902ec106902ec10");
    EXPECT_EQ(capture.lines(),
              (std::vector<ConsoleLine>{green("Patching 10ec0885 with 10ec0269 codec"),
                                        green("\toccurrences 1 of 2 expected patched!"),
                                        green("\toccurrences 2 of 2 expected patched!"),
                                        green("\toccurrences 3 of 2 expected patched!")}));
}

TEST_F(BinaryPatcherTest, LaterPatchesSeeWhatEarlierOnesWroteButAPatchNeverRevisitsItsOwn) {
    const Array patterns = {
        Dictionary{{"Find", "aaaa"}, {"Replace", "bbaa"}, {"Comment", ""}},
        patch("bbaa", "cccc"),
    };
    // "aaaa" matches at byte 0 only: after rewriting bytes 0-1 the search goes on at byte 2,
    // where a single "aa" is left.
    const auto result = run("aaaaaa", patterns);
    ASSERT_TRUE(result);
    EXPECT_EQ(hex(*result), "ccccaa");
    EXPECT_EQ(capture.lines(), (std::vector<ConsoleLine>{green("occurrences 1 patched!"),
                                                         green("occurrences 1 patched!")}));

    const Array chained = {patch("1122", "3344"), patch("4455", "6677")};
    EXPECT_EQ(hex(*run("112255", chained)), "336677");
}

TEST_F(BinaryPatcherTest, OnlyByteAlignedMatchesAreTaken) {
    // "8508" occurs from the second digit of byte 0 to the first of byte 2: rewriting it would
    // change half of each of those bytes, so it is left alone.
    EXPECT_FALSE(run("f8508f", {patch("8508", "0000")}));
    EXPECT_EQ(
        capture.lines(),
        (std::vector<ConsoleLine>{red("No substitutions made (already patched?), nothing done.")}));
}

TEST_F(BinaryPatcherTest, TextThatIsNotLowerCaseHexNeverMatchesTheExecutable) {
    for (const char* find : {"8508EC10", "85 08", "zz", "-1"}) {
        const std::string replace(std::string(find).size(), '0');
        EXPECT_FALSE(run("8508ec10", {patch(find, replace)})) << find;
    }
}

TEST_F(BinaryPatcherTest, OddLengthPatternsMatchAndRewriteTheFirstDigitOfTheirLastByte) {
    // "850" is byte 0x85 then a byte whose first digit is 0; "691" rewrites that digit only.
    const auto result = run("850885078508", {patch("850", "691")});
    ASSERT_TRUE(result);
    EXPECT_EQ(hex(*result), "691869176918");
    // A single digit is the first digit of a byte; the next search starts at the next byte.
    EXPECT_EQ(hex(*run("a1b2a3", {patch("a", "f")})), "f1b2f3");
}

TEST_F(BinaryPatcherTest, ReplaceTextIsReadBackTheWayHexTextIsReadIntoBytes) {
    // Upper case reads as hex; a pair without a leading digit reads as 0; a minus sign negates.
    EXPECT_EQ(hex(*run("1122334455", {patch("1122334455", "ABzz-17g?x")})), "ab00ff0700");
}

TEST_F(BinaryPatcherTest, WrittenCharactersAreWhatLaterPatchesCompareAgainst) {
    const Array patterns = {
        patch("1122", "ABzz"), patch("ab", "99"),  // the text holds "AB", not "ab": no match
        patch("ABz", "CDy"),   // matches the written characters, ends in the middle of a byte
        patch("Dyz", "0000"),  // would start at the second digit of a byte: not taken
        patch("yz", "77"),     // the second byte now reads "yz"
    };
    const auto result = run("112200", patterns);
    ASSERT_TRUE(result);
    EXPECT_EQ(hex(*result), "cd7700");
}

TEST_F(BinaryPatcherTest, ASpaceWrittenIntoTheTextIsRefusedInsteadOfShiftingTheBytes) {
    EXPECT_FALSE(run("11223344", {patch("1122", "1 22")}));
    EXPECT_EQ(capture.lines(), (std::vector<ConsoleLine>{
                                   green("occurrences 1 patched!"),
                                   red("Problem encountered patching the binary, nothing done.")}));
}

TEST_F(BinaryPatcherTest, LengthsAreCountedInCharactersNotInBytesOfText) {
    // "é" is one character: these are two patterns of two characters each.
    EXPECT_FALSE(run("aa", {patch("\xc3\xa9"
                                  "a",
                                  "bb")}));
    EXPECT_EQ(
        capture.lines(),
        (std::vector<ConsoleLine>{red("No substitutions made (already patched?), nothing done.")}));
}

TEST_F(BinaryPatcherTest, AMatchNeedsAllItsDigitsInsideTheText) {
    // Six digits a: "aaaa" matches once at the start, the two digits left over do not match.
    EXPECT_EQ(hex(*run("aaaaaa", {patch("aaaa", "bbbb")})), "bbbbaa");
    EXPECT_FALSE(run("aabb", {patch("aabbcc", "000000")}));
}

}  // namespace
