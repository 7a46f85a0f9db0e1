/*
 * Table-driven tests for the QVStringFormat cleaners and hex conversions and for hexFormatter.
 * Each cleaner maps an optional string to a string, and for every cleaner both a missing value and
 * "(null)" give an empty result. stringFromData and HexStringToData are checked against fixed
 * cases and as inverses over all 256 byte values. hexFormatter turns a plist Value into upper-case
 * hex padded to four digits, and it works in one direction only.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "patch/QVStringFormat.h"

namespace {

using qv::plist::Data;
using qv::plist::Value;

// One row of a table: std::nullopt stands for a missing input, and expected is the cleaned text.
struct TextCase {
    std::optional<std::string> input;
    std::string expected;
};

// Checks one cleaning operation against a table of inputs and results.
void expectCleaning(std::string (*clean)(const std::optional<std::string>&),
                    std::initializer_list<TextCase> cases) {
    for (const auto& c : cases) {
        // The input is streamed so a failing row can be told apart, with a missing input shown as
        // "<missing>".
        EXPECT_EQ(clean(c.input), c.expected) << c.input.value_or("<missing>");
    }
}

TEST(QVStringFormat, AcceptOnlyIntegersKeepsAsciiDigitsOnly) {
    // An Arabic-Indic digit three is not an ASCII digit.
    expectCleaning(QVStringFormat::acceptOnlyIntegers, {{std::nullopt, ""},
                                                        {"", ""},
                                                        {"(null)", ""},
                                                        {"a1b2-3.4 5", "12345"},
                                                        {"layout", ""},
                                                        {"٣7", "7"},
                                                        {"0042", "0042"}});
}

// Non-hex characters are dropped and letters are lowered, so "0x10ec:0885" keeps nine digits, 0 1
// 0 e c 0 8 8 5, and splits into "010ec088 5". Exactly eight digits get no space, while sixteen
// and twenty-four digits end with one.
TEST(QVStringFormat, FormatStringAsHexGroupsByEightWithTrailingSpaceOnMultiples) {
    expectCleaning(QVStringFormat::formatStringAsHex,
                   {
                       {std::nullopt, ""},
                       {"(null)", ""},
                       {"(NULL)", ""},
                       {"xyz", ""},
                       {"10ec0885", "10ec0885"},
                       {"10EC0885", "10ec0885"},
                       {"0x10ec:0885", "010ec088 5"},
                       {"10ec08851", "10ec0885 1"},
                       {"10ec088510ec0269", "10ec0885 10ec0269 "},
                       {"10ec088510ec0269ab", "10ec0885 10ec0269 ab"},
                       {"10ec088510ec026910ec0892", "10ec0885 10ec0269 10ec0892 "},
                   });
}

// Only hex digits are kept, lowered and cut at eight. For example, "no. 10EC-0885 / 1002-77"
// yields 10ec0885 and drops the rest, and fewer than eight digits are kept as they are.
TEST(QVStringFormat, FormatStringAsCodecIdKeepsTheFirstEightHexDigits) {
    expectCleaning(QVStringFormat::formatStringAsCodecId,
                   {
                       {std::nullopt, ""},
                       {"(null)", ""},
                       {"no. 10EC-0885 / 1002-77", "10ec0885"},
                       {"#10EC:0892:AB", "10ec0892"},
                       {"10ec", "10ec"},
                   });
}

// The second argument picks the form. A 0 gives two lower-case hex digits per byte, and a 4 reads
// the bytes as UTF-8. Truncated, overlong or surrogate sequences give an empty result, as do
// "(null)", a non-data value and a null pointer.
TEST(QVStringFormat, StringFromDataGivesLowerCaseHexOrUtf8Text) {
    const Value codec(Data{0x10, 0xEC, 0x08, 0x85});
    EXPECT_EQ(QVStringFormat::stringFromData(&codec, 0), "10ec0885");
    EXPECT_EQ(QVStringFormat::stringFromData(Data{}, 0), "");
    EXPECT_EQ(QVStringFormat::stringFromData(Data{0x00, 0xff, 0xa0}, 0), "00ffa0");

    const Value text(Data{'A', 'p', 'p', 'l', 'e', 0xc3, 0xa9});
    EXPECT_EQ(QVStringFormat::stringFromData(&text, 4), "Apple\xc3\xa9");
    EXPECT_EQ(QVStringFormat::stringFromData(Data{'(', 'n', 'u', 'l', 'l', ')'}, 4), "");
    EXPECT_EQ(QVStringFormat::stringFromData(Data{0xc3}, 4), "") << "cut in a sequence";
    EXPECT_EQ(QVStringFormat::stringFromData(Data{0xc0, 0x80}, 4), "") << "overlong form";
    EXPECT_EQ(QVStringFormat::stringFromData(Data{0xed, 0xa0, 0x80}, 4), "") << "surrogate";

    const Value notData("10ec0885");
    EXPECT_EQ(QVStringFormat::stringFromData(&notData, 0), "");
    EXPECT_EQ(QVStringFormat::stringFromData(nullptr, 0), "");
}

// Bytes are read two characters at a time, the way strtol reads base 16. A sign and leading
// whitespace are accepted, reading stops at the first non-hex character, and a pair with no digit
// gives 0. So "-f" is -15, stored as 0xf1, and the odd final digit of "8508ec1" is dropped.
TEST(QVStringFormat, HexStringToDataReadsPairsTheWayStrtolDoes) {
    struct Case {
        std::string text;
        Data bytes;
    } cases[] = {
        {"8508ec10", {0x85, 0x08, 0xec, 0x10}},
        {"85 08 EC 10", {0x85, 0x08, 0xec, 0x10}},
        {"8508ec1", {0x85, 0x08, 0xec}},
        {"", {}},
        {"7", {}},
        {"zz", {0x00}},
        {"5z", {0x05}},
        {"-1", {0xff}},
        {"-f", {0xf1}},
        {"+a", {0x0a}},
        {"\t7", {0x07}},
        {"0x", {0x00}},
        {"\n\n", {0x00}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QVStringFormat::HexStringToData(c.text), c.bytes) << c.text;
    }
}

TEST(QVStringFormat, HexTextRoundTripsEveryByte) {
    // Each value from 0 to 255 appears once, so the round trip covers every two-digit hex pair.
    Data all(256);
    for (int i = 0; i < 256; ++i) {
        all[i] = static_cast<std::uint8_t>(i);
    }
    EXPECT_EQ(QVStringFormat::HexStringToData(QVStringFormat::stringFromData(all, 0)), all);
}

// Values below 0x1000 are zero-padded to four digits, and longer ones keep every digit. -1 shows
// as its 32-bit two's complement, and a string gives its leading integer, so "12 apples" becomes
// 12, shown as 000C, and "apples" becomes 0000.
TEST(HexFormatter, ShowsUpperCaseWithAtLeastFourDigits) {
    const struct {
        Value value;
        std::string text;
    } cases[] = {
        {Value(4), "0004"},
        {Value(255), "00FF"},
        {Value(0x10ec), "10EC"},
        {Value(0x10000), "10000"},
        {Value(0x10ec0885), "10EC0885"},
        {Value(-1), "FFFFFFFF"},
        {Value("12 apples"), "000C"},
        {Value("apples"), "0000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hexFormatter::transformedValue(&c.value), c.text);
    }
    EXPECT_EQ(hexFormatter::transformedValue(nullptr), "0000");
    EXPECT_FALSE(hexFormatter::allowsReverseTransformation());
}

}  // namespace
