/*
 * Checks the XML property-list writer on values that are easy to get wrong, reading each result
 * back with parse. The cases cover escaping text, refusing characters XML 1.0 cannot hold, dates
 * from year 1 to 9999, doubles that must round-trip exactly and the layout of the platform's own
 * writer. Refusals must start with the key path of the bad value. The binary format must keep each
 * refused value, and files must report the format they were read in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/Files.h"
#include "plist/Codec.h"
#include "plist/DateText.h"
#include "support/TemporaryFolder.h"

// What the XML writer does with text, dates and numbers that other writers get wrong, read back
// by the strict XML reader.
namespace qv::plist {
namespace {

// Serializes as XML and returns the text, or an empty string after recording a failure, so a test
// keeps going and its later checks show what else went wrong.
std::string xmlOf(const Value& value) {
    auto bytes = serialize(value, Format::Xml);
    EXPECT_TRUE(bytes) << bytes.error();
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Parses the text back and gives an empty Value after recording a failure, which then fails any
// comparison with a real value.
Value readBack(const std::string& xml) {
    auto value = parse(Data(xml.begin(), xml.end()));
    EXPECT_TRUE(value) << value.error();
    return value ? *value : Value();
}

// Text every XML reader gives back as it was: markup characters escaped, a carriage return as a
// character reference (a raw one is read as a line feed), tab and line feed raw.
TEST(XmlWriter, WritesTextThatReadsBackUnchanged) {
    const struct {
        std::string text;
        std::string written;
    } cases[] = {
        {"a\rb", "<string>a&#13;b</string>"},
        {"line\r\nend", "<string>line&#13;\nend</string>"},
        {"tab\there\nnext", "<string>tab\there\nnext</string>"},
        {"<&>\"'", "<string>&lt;&amp;&gt;\"'</string>"},
        {"]]>", "<string>]]&gt;</string>"},
        {"h\xC3\xA9llo \xF0\x9F\x8E\xB5", "<string>h\xC3\xA9llo \xF0\x9F\x8E\xB5</string>"},
    };
    for (const auto& c : cases) {
        // The text is used as both key and value, so keys get the same escaping check as strings.
        const Value value(Dictionary{{c.text, c.text}});
        const std::string xml = xmlOf(value);
        EXPECT_NE(xml.find(c.written), std::string::npos) << xml;
        // XML readers turn a raw carriage return into a line feed, so any \r in the output would
        // change the text read back.
        EXPECT_EQ(xml.find('\r'), std::string::npos) << "no raw carriage return: " << xml;
        // Round-trips through the strict reader; the first case also proves that &#13; brings the
        // carriage return back.
        EXPECT_EQ(readBack(xml), value) << c.written;
    }
}

// Characters XML cannot hold are refused with the key path; a binary list keeps them.
TEST(XmlWriter, RefusesCharactersXmlCannotHoldNamingWhereTheyAre) {
    const struct {
        Value value;
        std::string where;
    } cases[] = {
        {Dictionary{{"Kernel",
                     Dictionary{{"Add", Array{Dictionary{}, Dictionary{{"Comment", "a\x01z"}}}}}}},
         "Kernel → Add[1] → Comment: the text holds the character U+0001"},
        {Dictionary{{"Misc", Dictionary{{"key\x03", 1}}}},
         "Misc: the key \"key?\" holds the character U+0003"},
        {Array{"bell\x07"}, "[0]: the text holds the character U+0007"},
        {Array{"\xEF\xBF\xBE"}, "[0]: the text holds the character U+FFFE"},
        {Array{"\xEF\xBF\xBF"}, "[0]: the text holds the character U+FFFF"},
        {Dictionary{{"escape", "\x1B[0m"}}, "escape: the text holds the character U+001B"},
    };
    for (const auto& c : cases) {
        auto xml = serialize(c.value, Format::Xml);
        ASSERT_FALSE(xml) << c.where;
        // rfind(where, 0) == 0 means the error starts with `where`; any words after the path and
        // character are not checked.
        EXPECT_EQ(xml.error().rfind(c.where, 0), 0u) << xml.error();
        // The same value must still serialize as binary and parse back equal, so the refusal
        // belongs to XML alone.
        auto binary = serialize(c.value, Format::Binary);
        ASSERT_TRUE(binary) << binary.error();
        auto back = parse(*binary);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, c.value) << c.where;
    }
}

TEST(XmlWriter, RefusesNulEmptyValuesAndDatesBeyondYear9999NamingWhereTheyAre) {
    // The explicit length 3 keeps the NUL; building from "a\0b" alone would stop at the NUL and
    // give "a".
    auto nul = serialize(Value(std::string("a\0b", 3)));
    ASSERT_FALSE(nul);
    EXPECT_EQ(nul.error().rfind("the top level: the text holds the character U+0000", 0), 0u)
        << nul.error();
    // Value() is the empty value; its path a[1] names the second item of array a.
    auto empty = serialize(Value(Dictionary{{"a", Array{1, Value()}}}));
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), "a[1] is an empty value, which a property list cannot hold");
    // One second past 9999-12-31T23:59:59Z is refused with the key's name.
    auto far = serialize(Value(Dictionary{{"when", Date{kLastDateSeconds + 1}}}));
    ASSERT_FALSE(far);
    EXPECT_EQ(far.error(), "when holds a date outside the years 1 to 9999");
}

// Dates of any year a user's file may hold, written and read back in both formats.
TEST(XmlWriter, DatesOfAnyYearGoThereAndBack) {
    // Seconds count from 2001-01-01T00:00:00Z, which is 0.0. The Unix epoch is -978307200, so one
    // second before it is -978307201. -2147483648 and 1169176448 are the two sides of the signed
    // 32-bit Unix range; 2^31 minus 978307200 gives 1169176448.
    const struct {
        const char* text;
        double seconds;
    } cases[] = {
        {"0001-01-01T00:00:00Z", kFirstDateSeconds},
        {"1900-01-01T00:00:00Z", -3187296000.0},
        {"1932-12-13T20:45:52Z", -2147483648.0},
        {"1969-12-31T23:59:59Z", -978307201.0},
        {"2001-01-01T00:00:00Z", 0.0},
        {"2021-02-01T00:00:00Z", 633830400.0},
        {"2038-01-19T03:14:08Z", 1169176448.0},
        {"2100-01-01T00:00:00Z", 3124137600.0},
        {"2000-02-29T12:30:45Z", -26479755.0},
        {"9999-12-31T23:59:59Z", kLastDateSeconds},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dateText(c.seconds), c.text);
        EXPECT_EQ(dateSeconds(c.text), c.seconds) << c.text;
        const Value value(Dictionary{{"date", Date{c.seconds}}});
        const std::string xml = xmlOf(value);
        EXPECT_NE(xml.find(std::string("<date>") + c.text + "</date>"), std::string::npos) << xml;
        EXPECT_EQ(readBack(xml), value) << c.text;
        // Binary dates must read back equal too, including years 1 and 9999.
        auto binary = serialize(value, Format::Binary);
        ASSERT_TRUE(binary) << binary.error();
        auto back = parse(*binary);
        ASSERT_TRUE(back) << c.text << ": " << back.error();
        EXPECT_EQ(*back, value) << c.text;
    }
    // Rounding goes down rather than toward zero: -0.5 lands in the last second of 2000, not at
    // 2001-01-01T00:00:00Z.
    EXPECT_EQ(dateText(-0.5), "2000-12-31T23:59:59Z") << "a fraction is rounded down";
    // Refused: impossible days and months, 1900 (not a leap year, being divisible by 100 but not
    // 400), hour 24, a date without a time, years outside 1 to 9999, a one-digit month and an
    // empty string.
    for (const char* bad : {"2021-02-30T00:00:00Z", "1900-02-29T00:00:00Z", "2021-13-01T00:00:00Z",
                            "2021-01-01T24:00:00Z", "2021-01-01", "0000-01-01T00:00:00Z",
                            "10000-01-01T00:00:00Z", "2021-1-01T00:00:00Z", ""}) {
        EXPECT_EQ(dateSeconds(bad), std::nullopt) << bad;
    }
    // From 2000-02-29 to 2001-01-01 is 307 days: 1 day left in February plus 306 for March to
    // December.
    EXPECT_EQ(dateSeconds("2000-02-29T00:00:00Z"), -86400.0 * 307);
}

TEST(XmlWriter, NumbersReadBackExactly) {
    // Includes the smallest subnormal double, both infinities, and the extremes of signed and
    // unsigned 64-bit integers.
    const Value value(
        Array{0.1, 1.0, -0.5, 1e300, 5e-324, 123456789.123456789,
              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
              std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::uint64_t>::max()});
    EXPECT_EQ(readBack(xmlOf(value)), value);
    // NaN never equals itself, so it is read back alone and checked with std::isnan rather than by
    // comparison.
    const Value nan = readBack(xmlOf(Value(Array{std::nan("")})));
    ASSERT_TRUE(nan.array() && nan.array()->front().real());
    EXPECT_TRUE(std::isnan(*nan.array()->front().real()));
}

TEST(XmlWriter, KeepsThePlatformWritersLayout) {
    // Entries come out in the order given, not sorted by key.
    const Value value(Dictionary{{"d", Data{0, 1, 2, 3}},
                                 {"e", Dictionary{}},
                                 {"a", Array{true, Uid{3}}},
                                 {"long", Data(60, 0xff)}});
    // A Uid is written as a dictionary with one CF$UID integer, and an empty dictionary as
    // <dict/>. The 60 bytes of data make 80 base64 characters, wrapped as 68 then 12 after one
    // tab.
    EXPECT_EQ(xmlOf(value),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n"
              "<dict>\n"
              "\t<key>d</key>\n\t<data>\n\tAAECAw==\n\t</data>\n"
              "\t<key>e</key>\n\t<dict/>\n"
              "\t<key>a</key>\n\t<array>\n\t\t<true/>\n"
              "\t\t<dict>\n\t\t\t<key>CF$UID</key>\n\t\t\t<integer>3</integer>\n\t\t</dict>\n"
              "\t</array>\n"
              "\t<key>long</key>\n\t<data>\n"
              "\t" +
                  std::string(68, '/') + "\n\t" + std::string(12, '/') +
                  "\n\t</data>\n"
                  "</dict>\n"
                  "</plist>\n");
}

TEST(XmlWriter, FilesAreReadWithTheirFormat) {
    test::TemporaryFolder folder;
    // U+0001 cannot go in XML, so this dictionary can only be stored as binary.
    const Dictionary config{{"text", "a\x01\rb"}, {"when", Date{-3187296000.0}}};
    ASSERT_TRUE(writeFile(folder / "binary.plist", Value(config), Format::Binary));
    auto binary = readDictionaryFile(folder / "binary.plist");
    ASSERT_TRUE(binary) << binary.error();
    // readDictionaryFile reports the format it found alongside the root.
    EXPECT_EQ(binary->format, Format::Binary);
    EXPECT_EQ(binary->root, config);

    const Dictionary printable{{"text", "a\rb"}};
    // Without a format, writeFile writes XML, as the check below shows; the carriage return is
    // allowed there because it is escaped.
    ASSERT_TRUE(writeFile(folder / "xml.plist", Value(printable)));
    auto xml = readDictionaryFile(folder / "xml.plist");
    ASSERT_TRUE(xml) << xml.error();
    EXPECT_EQ(xml->format, Format::Xml);
    EXPECT_EQ(xml->root, printable);
}

}  // namespace
}  // namespace qv::plist
