#include "plist/Codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/Files.h"
#include "support/TemporaryFolder.h"

namespace qv::plist {
namespace {

Data bytesOf(std::string_view text) {
    return Data(text.begin(), text.end());
}

// One of each value type, with the integers and containers that trip up a codec.
Dictionary everyType() {
    return Dictionary{
        {"zebra", "first key, kept first"},
        {"negative", -5},
        {"min", std::numeric_limits<std::int64_t>::min()},
        {"large unsigned", std::numeric_limits<std::uint64_t>::max()},
        {"just above signed", std::uint64_t{1} << 63},
        {"zero", 0},
        {"real", 0.1},
        {"true", true},
        {"false", false},
        {"text", "h\xC3\xA9llo <&> \"quoted\""},
        {"beyond the basic plane", "\xF0\x9F\x8E\xB5 notes"},
        {"empty text", ""},
        {"data", Data{0x00, 0xFF, 0x10, 0x80}},
        {"empty data", Data{}},
        {"date", Date{633830400}},
        {"before 2001", Date{-86400}},
        {"nested", Dictionary{{"array", Array{1, "two", Array{}, Dictionary{}}}}},
        {"empty array", Array{}},
        {"empty dictionary", Dictionary{}},
        {"apple", "last key, kept last"},
    };
}

class CodecRoundTrip : public ::testing::TestWithParam<Format> {};

TEST_P(CodecRoundTrip, KeepsEveryTypeAndKeyOrder) {
    const Value original(everyType());
    auto bytes = serialize(original, GetParam());
    ASSERT_TRUE(bytes) << bytes.error();
    auto back = parse(*bytes);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, original);
    EXPECT_EQ(back->dict()->keys(), original.dict()->keys());

    const Dictionary& d = *back->dict();
    EXPECT_EQ(d.find("negative")->integer()->asSigned(), -5);
    EXPECT_TRUE(d.find("negative")->integer()->isSigned);
    EXPECT_EQ(d.find("large unsigned")->integer()->asUnsigned(),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE(d.find("large unsigned")->integer()->isSigned);
    EXPECT_EQ(d.find("min")->integer()->asSigned(), std::numeric_limits<std::int64_t>::min());
}

TEST_P(CodecRoundTrip, KeepsScalarRootsAndUids) {
    for (const Value& v : {Value(Array{Uid{7}, Uid{0}}), Value("just text"), Value(42)}) {
        auto bytes = serialize(v, GetParam());
        ASSERT_TRUE(bytes) << bytes.error();
        auto back = parse(*bytes);
        ASSERT_TRUE(back) << back.error();
        if (GetParam() == Format::Binary || !v.array()) {
            EXPECT_EQ(*back, v);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, CodecRoundTrip, ::testing::Values(Format::Xml, Format::Binary),
                         [](const auto& info) {
                             return info.param == Format::Xml ? "Xml" : "Binary";
                         });

// XML dates hold whole seconds; binary ones keep the fraction.
TEST(Codec, BinaryDatesKeepFractionsOfASecond) {
    for (double t : {633830400.25, -86400.5}) {
        auto back = parse(*serialize(Value(Date{t}), Format::Binary));
        ASSERT_TRUE(back) << back.error();
        EXPECT_DOUBLE_EQ(back->date()->secondsSinceReferenceDate, t);
    }
}

// Past 255 and 65535 objects, references and offsets take two and then four bytes.
TEST(Codec, BinaryKeepsLargeListsOfObjects) {
    for (std::size_t count : {300, 70000}) {
        Array items;
        for (std::size_t i = 0; i < count; ++i) {
            items.push_back(i % 2 ? Value("item " + std::to_string(i)) : Value(i));
        }
        const Value original(Dictionary{{"items", items}, {"blob", Data(100000, 7)}});
        auto back = parse(*serialize(original, Format::Binary));
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, original);
    }
}

TEST(Codec, BinaryRefusesTextThatIsNotUtf8) {
    for (const char* text : {"\xC3", "\xFF", "\xED\xA0\x80", "\xC0\xAF"}) {
        EXPECT_FALSE(serialize(Value(Array{text}), Format::Binary)) << text;
    }
}

TEST(Codec, XmlGivesUidsAsCfUidDictionaries) {
    auto bytes = serialize(Value(Array{Uid{3}}), Format::Xml);
    ASSERT_TRUE(bytes);
    auto back = parse(*bytes);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, Value(Array{Dictionary{{"CF$UID", 3}}}));
}

TEST(Codec, WritesSignedAndUnsignedIntegersAsTheyAre) {
    auto bytes = serialize(Value(Array{-1, std::numeric_limits<std::uint64_t>::max()}));
    ASSERT_TRUE(bytes);
    const std::string xml(bytes->begin(), bytes->end());
    EXPECT_NE(xml.find("<integer>-1</integer>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<integer>18446744073709551615</integer>"), std::string::npos) << xml;
}

TEST(Codec, RefusesWhatItCannotWrite) {
    EXPECT_FALSE(serialize(Value()));
    EXPECT_FALSE(serialize(Value(Array{Value()})));
    EXPECT_FALSE(serialize(Value(std::string("a\0b", 3))));
    EXPECT_FALSE(serialize(Value(Date{1e12})));
}

TEST(Codec, RefusesGarbageTruncatedAndEmptyInputWithAReason) {
    const Data binary = *serialize(Value(everyType()), Format::Binary);
    const Data xml = *serialize(Value(everyType()), Format::Xml);
    const struct {
        const char* name;
        Data bytes;
    } cases[] = {
        {"empty", Data{}},
        {"plain text", bytesOf("hello, world")},
        {"json", bytesOf("{\"a\": 1}")},
        {"html", bytesOf("<html><body>not found</body></html>")},
        {"binary magic only", bytesOf("bplist00")},
        {"binary cut in half", Data(binary.begin(), binary.begin() + binary.size() / 2)},
        {"binary without trailer", Data(binary.begin(), binary.end() - 1)},
        {"xml cut in half", Data(xml.begin(), xml.begin() + xml.size() / 2)},
        {"zeros", Data(64, 0)},
    };
    for (const auto& c : cases) {
        auto result = parse(c.bytes);
        EXPECT_FALSE(result) << c.name;
        if (!result) {
            EXPECT_FALSE(result.error().empty()) << c.name;
        }
    }
}

// A binary property list of `depth` one-element arrays, each holding the next; with
// `cycle` the last holds the first.
Data nestedBinaryArrays(std::size_t depth, bool cycle) {
    Data out = bytesOf("bplist00");
    std::vector<std::uint32_t> offsets;
    auto put32 = [&out](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    };
    for (std::size_t i = 0; i < depth; ++i) {
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        if (i + 1 < depth || cycle) {
            out.push_back(0xA1);
            put32(i + 1 < depth ? static_cast<std::uint32_t>(i + 1) : 0);
        } else {
            out.push_back(0xA0);
        }
    }
    const auto table = static_cast<std::uint32_t>(out.size());
    for (std::uint32_t o : offsets) {
        put32(o);
    }
    out.insert(out.end(), 6, 0);
    out.push_back(4);
    out.push_back(4);
    for (std::uint64_t v : {std::uint64_t{depth}, std::uint64_t{0}, std::uint64_t{table}}) {
        put32(static_cast<std::uint32_t>(v >> 32));
        put32(static_cast<std::uint32_t>(v));
    }
    return out;
}

Data nestedXmlArrays(std::size_t depth) {
    std::string text = "<plist>";
    for (std::size_t i = 0; i < depth; ++i) {
        text += "<array>";
    }
    for (std::size_t i = 0; i < depth; ++i) {
        text += "</array>";
    }
    return bytesOf(text + "</plist>");
}

// libplist recurses per level and overflows the stack near 100000 levels.
TEST(Codec, RefusesDeepNestingAndCyclesBeforeLibplistSeesThem) {
    EXPECT_TRUE(parse(nestedBinaryArrays(100, false)));
    EXPECT_TRUE(parse(nestedXmlArrays(100)));
    for (const Data& deep : {nestedBinaryArrays(200000, false), nestedXmlArrays(200000)}) {
        auto result = parse(deep);
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().find("deeper"), std::string::npos) << result.error();
    }
    for (std::size_t length : {1, 5}) {
        auto result = parse(nestedBinaryArrays(length, true));
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().find("itself"), std::string::npos) << result.error();
    }
}

// Text that is not UTF-8, as a string or as a key, in XML or binary (an ASCII string object
// with a high byte): refused when read, and never written.
TEST(Codec, RefusesTextThatIsNotUtf8InEitherDirection) {
    const std::string bad = "caf\xE9";
    const auto xml = [](const std::string& body) {
        return bytesOf("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + body +
                       "</plist>");
    };
    Data binary = *serialize(Value("cafe"), Format::Binary);
    std::replace(binary.begin(), binary.end(), std::uint8_t{'e'}, std::uint8_t{0xE9});
    const struct {
        const char* name;
        Data bytes;
    } cases[] = {
        {"xml string", xml("<dict><key>k</key><string>" + bad + "</string></dict>")},
        {"xml key", xml("<dict><key>" + bad + "</key><string>v</string></dict>")},
        {"binary string", binary},
    };
    for (const auto& c : cases) {
        auto result = parse(c.bytes);
        ASSERT_FALSE(result) << c.name;
        EXPECT_NE(result.error().find("not UTF-8"), std::string::npos) << result.error();
    }
    EXPECT_TRUE(parse(xml("<string>caf\xC3\xA9</string>")));
    for (const Format format : {Format::Xml, Format::Binary}) {
        EXPECT_FALSE(serialize(Value(bad), format));
        EXPECT_FALSE(serialize(Value(Dictionary{{bad, 1}}), format));
    }
}

// A binary property list whose only object is a date of the given time (50 bytes).
Data binaryDate(double seconds) {
    Data bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0', 0x33};
    const auto bits = std::bit_cast<std::uint64_t>(seconds);
    for (int shift = 56; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
    bytes.push_back(8);  // the offset table: the object at 8
    const Data trailer{0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1,
                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 17};
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return bytes;
}

// A date is a time of the years 1 to 9999; any other (NaN, infinite, too far off) is malformed.
TEST(Codec, RefusesDatesThatAreNotTimes) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad :
         {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1e300, -1e300, 3e11, -7e10}) {
        auto parsed = parse(binaryDate(bad));
        ASSERT_FALSE(parsed) << bad;
        EXPECT_NE(parsed.error().find("date"), std::string::npos) << parsed.error();
    }
    for (double good : {0.0, 1.5, -1.5, 7.0e8, -2.0e9, 3e9, -3e9, -6e10 - 0.25}) {
        auto parsed = parse(binaryDate(good));
        ASSERT_TRUE(parsed) << good << ": " << parsed.error();
        ASSERT_TRUE(parsed->date()) << good;
        EXPECT_NEAR(parsed->date()->secondsSinceReferenceDate, good, 1e-6);
    }
}

TEST(Codec, AcceptsAByteOrderMark) {
    auto result = parse(bytesOf("\xEF\xBB\xBF<plist version=\"1.0\"><true/></plist>"));
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(*result, Value(true));
}

TEST(CodecFiles, WritesAtomicallyAndReadsBack) {
    test::TemporaryFolder folder;
    const auto path = folder / "Info.plist";
    ASSERT_TRUE(files::writeTextAtomically(path, "old content"));
    for (Format format : {Format::Xml, Format::Binary}) {
        ASSERT_TRUE(writeFile(path, Value(everyType()), format));
        auto back = readDictionary(path);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, everyType());
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(CodecFiles, ReadingRefusesMissingFilesFoldersAndNonDictionaryRoots) {
    test::TemporaryFolder folder;
    ASSERT_TRUE(writeFile(folder / "array.plist", Value(Array{1})));
    ASSERT_TRUE(files::writeTextAtomically(folder / "empty.plist", ""));
    for (const char* name : {"missing.plist", ".", "array.plist", "empty.plist"}) {
        auto result = readDictionary(folder / name);
        ASSERT_FALSE(result) << name;
        EXPECT_NE(result.error().find(name), std::string::npos) << result.error();
    }
    EXPECT_TRUE(readFile(folder / "array.plist"));
}

TEST(CodecFiles, FailedWriteLeavesTargetAndNoTemporaryFile) {
    test::TemporaryFolder folder;
    EXPECT_FALSE(writeFile(folder / "no-such-folder" / "x.plist", Value(Dictionary{})));
    EXPECT_FALSE(writeFile(folder / "x.plist", Value()));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace qv::plist
