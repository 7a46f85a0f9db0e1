/*
 * Exercises parse, serialize and the file helpers of the property list codec, in both XML and
 * binary form. Round trips check that values, integer signedness and dictionary key order survive.
 * Hand-built binary files and XML texts then check that malformed, truncated, too deep, cyclic or
 * over-shared input is refused with a readable reason. Helpers such as nestedBinaryArrays,
 * sharedBinaryArrays and binaryDate write the bplist00 layout byte by byte: objects, then an
 * offset table, then a 32-byte trailer giving the offset and reference sizes, the object count,
 * the top object and the table's offset. The file tests go through writeFile, readFile and
 * readDictionary in a temporary folder.
 */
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

// Copies the characters of text byte for byte into a Data buffer, with no terminator.
Data bytesOf(std::string_view text) {
    return Data(text.begin(), text.end());
}

// One of each value type, with the integers and containers that trip up a codec.
Dictionary everyType() {
    // The keys run from "zebra" to "apple", out of sorted order, so a writer or reader that sorted
    // keys would fail the key-order check of the round trip.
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

// Runs each test once per Format; the names given at instantiation label the runs Xml and Binary.
class CodecRoundTrip : public ::testing::TestWithParam<Format> {};

TEST_P(CodecRoundTrip, KeepsEveryTypeAndKeyOrder) {
    const Value original(everyType());
    auto bytes = serialize(original, GetParam());
    ASSERT_TRUE(bytes) << bytes.error();
    auto back = parse(*bytes);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, original);
    // The key lists are also compared in order, so key order is checked whatever Value equality
    // makes of it; both must match the insertion order of everyType.
    EXPECT_EQ(back->dict()->keys(), original.dict()->keys());

    const Dictionary& d = *back->dict();
    EXPECT_EQ(d.find("negative")->integer()->asSigned(), -5);
    // isSigned records how an integer was given: -5 came in signed and the uint64 maximum
    // unsigned, and each must come back the same way.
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
        // XML writes a Uid as a {CF$UID: n} dictionary (see XmlGivesUidsAsCfUidDictionaries), so
        // the array of Uids reads back unchanged only from binary; the scalar roots are compared
        // in both formats.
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
    // Fractions of .25 and .5 are exact in a double, so EXPECT_DOUBLE_EQ holds as long as the
    // binary writer keeps the full value.
    for (double t : {633830400.25, -86400.5}) {
        auto back = parse(*serialize(Value(Date{t}), Format::Binary));
        ASSERT_TRUE(back) << back.error();
        EXPECT_DOUBLE_EQ(back->date()->secondsSinceReferenceDate, t);
    }
}

// Past 255 and 65535 objects, references and offsets take two and then four bytes.
TEST(Codec, BinaryKeepsLargeListsOfObjects) {
    // The 100000-byte blob alone pushes later offsets past 65535, even in the 300-item run.
    for (std::size_t count : {300, 70000}) {
        Array items;
        for (std::size_t i = 0; i < count; ++i) {
            // Odd indices are strings and even ones integers, so the list mixes object kinds and
            // every string is distinct.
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
        // None of these byte strings is valid UTF-8, and the binary writer must refuse each one
        // rather than store it.
        EXPECT_FALSE(serialize(Value(Array{text}), Format::Binary)) << text;
    }
}

TEST(Codec, XmlGivesUidsAsCfUidDictionaries) {
    auto bytes = serialize(Value(Array{Uid{3}}), Format::Xml);
    ASSERT_TRUE(bytes);
    auto back = parse(*bytes);
    ASSERT_TRUE(back) << back.error();
    // Read back from XML, the Uid stays a plain dictionary holding the integer 3.
    EXPECT_EQ(*back, Value(Array{Dictionary{{"CF$UID", 3}}}));
}

TEST(Codec, WritesSignedAndUnsignedIntegersAsTheyAre) {
    // With no format given, serialize writes XML, as the search for <integer> elements below
    // shows.
    auto bytes = serialize(Value(Array{-1, std::numeric_limits<std::uint64_t>::max()}));
    ASSERT_TRUE(bytes);
    const std::string xml(bytes->begin(), bytes->end());
    EXPECT_NE(xml.find("<integer>-1</integer>"), std::string::npos) << xml;
    // The uint64 maximum is written in full, not as -1, so the signed flag decides the text.
    EXPECT_NE(xml.find("<integer>18446744073709551615</integer>"), std::string::npos) << xml;
}

TEST(Codec, RefusesWhatItCannotWrite) {
    // An empty Value, the same inside an array, a string holding a NUL (which XML, the default
    // format, cannot hold) and a date far from the reference date are each refused.
    EXPECT_FALSE(serialize(Value()));
    EXPECT_FALSE(serialize(Value(Array{Value()})));
    EXPECT_FALSE(serialize(Value(std::string("a\0b", 3))));
    EXPECT_FALSE(serialize(Value(Date{1e12})));
}

TEST(Codec, RefusesGarbageTruncatedAndEmptyInputWithAReason) {
    const Data binary = *serialize(Value(everyType()), Format::Binary);
    const Data xml = *serialize(Value(everyType()), Format::Xml);
    // Each case pairs a name, used in the failure message, with the bytes to parse.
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
            // A refusal must carry a reason that is not empty; error() is read only after the
            // parse has failed.
            EXPECT_FALSE(result.error().empty()) << c.name;
        }
    }
}

// A binary property list of `depth` one-element arrays, each holding the next; with
// `cycle` the last holds the first.
Data nestedBinaryArrays(std::size_t depth, bool cycle) {
    // Objects begin right after the 8-byte magic, and each one's position is recorded in offsets
    // before it is written.
    Data out = bytesOf("bplist00");
    std::vector<std::uint32_t> offsets;
    // Writes v big-endian, most significant byte first, as the binary format stores its integers.
    auto put32 = [&out](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    };
    for (std::size_t i = 0; i < depth; ++i) {
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        // Every object but the last is a one-element array (marker 0xA1) whose 4-byte reference
        // names the next index. The last is an empty array (0xA0), or, with cycle, refers back to
        // object 0. With depth 3 and cycle the references run 0→1, 1→2, 2→0.
        if (i + 1 < depth || cycle) {
            out.push_back(0xA1);
            put32(i + 1 < depth ? static_cast<std::uint32_t>(i + 1) : 0);
        } else {
            out.push_back(0xA0);
        }
    }
    // The offset table begins where the objects end, and its position goes into the trailer.
    const auto table = static_cast<std::uint32_t>(out.size());
    for (std::uint32_t o : offsets) {
        put32(o);
    }
    // Trailer: six unused bytes, then offset size 4 and reference size 4, then three 64-bit
    // big-endian fields, each written as two put32 halves: object count depth, top object 0, and
    // the table's offset.
    out.insert(out.end(), 6, 0);
    out.push_back(4);
    out.push_back(4);
    for (std::uint64_t v : {std::uint64_t{depth}, std::uint64_t{0}, std::uint64_t{table}}) {
        put32(static_cast<std::uint32_t>(v >> 32));
        put32(static_cast<std::uint32_t>(v));
    }
    return out;
}

// Opens depth arrays inside a <plist> and closes them in reverse order. There is no XML
// declaration, which the reader accepts, as the bare-root cases in XmlIsReadStrictly show.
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

// The readers recurse per level: nesting is bounded before the stack could overflow.
TEST(Codec, RefusesDeepNestingAndCycles) {
    EXPECT_TRUE(parse(nestedBinaryArrays(100, false)));
    EXPECT_TRUE(parse(nestedXmlArrays(100)));
    // 200000 levels are far past a nesting that 100 stays within, so the reader must stop with an
    // error about depth.
    for (const Data& deep : {nestedBinaryArrays(200000, false), nestedXmlArrays(200000)}) {
        auto result = parse(deep);
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().find("deeper"), std::string::npos) << result.error();
    }
    // Length 1 is an array holding itself; length 5 closes the loop only at the fifth array. The
    // error must name the cycle ("itself").
    for (std::size_t length : {1, 5}) {
        auto result = parse(nestedBinaryArrays(length, true));
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().find("itself"), std::string::npos) << result.error();
    }
}

// Text that is not UTF-8, as a string or as a key, in XML or binary (an ASCII string object
// with a high byte): refused when read, and never written.
TEST(Codec, RefusesTextThatIsNotUtf8InEitherDirection) {
    // bad is used below as a string value and as a key, both for reading and for writing.
    const std::string bad = "caf\xE9";
    const auto xml = [](const std::string& body) {
        return bytesOf("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + body +
                       "</plist>");
    };
    Data binary = *serialize(Value("cafe"), Format::Binary);
    // Every 'e' byte becomes 0xE9, while the string object keeps its ASCII marker.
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
    // A string whose bytes are valid UTF-8 is accepted, so the refusal rests on the bytes.
    EXPECT_TRUE(parse(xml("<string>caf\xC3\xA9</string>")));
    for (const Format format : {Format::Xml, Format::Binary}) {
        EXPECT_FALSE(serialize(Value(bad), format));
        EXPECT_FALSE(serialize(Value(Dictionary{{bad, 1}}), format));
    }
}

// Every character of a string or key of a binary property list is kept, a NUL too, whether the
// file writes it as ASCII or as UTF-16 (an XML property list cannot hold one).
TEST(Codec, BinaryKeepsEveryCharacterOfStringsAndKeys) {
    const std::string nul("a\0b", 3);
    // This string holds a character beyond ASCII, so the binary writer goes the UTF-16 way with
    // it, and its NUL must survive that path too.
    const std::string utf16Nul("\xC3\xA9\0x", 4);
    const Value original(Dictionary{
        {"Misc",
         Dictionary{{"QVString", nul}, {"accented", utf16Nul}, {"ends", std::string("z\0", 2)}}},
        {std::string("k\0ey", 4), std::string("\0", 1)},
    });
    auto bytes = serialize(original, Format::Binary);
    ASSERT_TRUE(bytes) << bytes.error();
    auto back = parse(*bytes);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, original);
    EXPECT_EQ(*back->dict()->dict("Misc")->string("QVString"), nul);
    // Four bytes coming back means neither the NUL nor the character after it was dropped.
    EXPECT_EQ(back->dict()->dict("Misc")->string("accented")->size(), 4u);
    EXPECT_TRUE(back->dict()->contains(std::string("k\0ey", 4)));
    // The value that was read back is now written as XML, which must refuse the first NUL it meets
    // and say where it is.
    auto xml = serialize(*back, Format::Xml);
    ASSERT_FALSE(xml);
    // The path joins keys with →. "Misc → QVString" is the first string holding a NUL in key
    // order, since Misc comes first and QVString is its first key.
    EXPECT_NE(xml.error().find("Misc → QVString"), std::string::npos) << xml.error();
    EXPECT_NE(xml.error().find("U+0000"), std::string::npos) << xml.error();
}

// A binary property list of `levels` arrays that each hold the next one twice: 2^levels
// values from a few hundred bytes.
Data sharedBinaryArrays(std::size_t levels) {
    // Offsets and references are single bytes here, which holds while the file stays under 256
    // bytes: with 40 levels the objects end at 8 + 40 × 3 + 1 = 129.
    Data out = bytesOf("bplist00");
    std::vector<std::uint8_t> offsets;
    for (std::size_t i = 0; i < levels; ++i) {
        offsets.push_back(static_cast<std::uint8_t>(out.size()));
        // Object i is a two-element array (0xA2) whose two references both name object i + 1, so
        // each level doubles the number of paths to the object below it.
        out.push_back(0xA2);
        out.push_back(static_cast<std::uint8_t>(i + 1));
        out.push_back(static_cast<std::uint8_t>(i + 1));
    }
    offsets.push_back(static_cast<std::uint8_t>(out.size()));
    // The last object is true (0x09), the value the small case finds at the bottom.
    out.push_back(0x09);
    const auto table = static_cast<std::uint8_t>(out.size());
    out.insert(out.end(), offsets.begin(), offsets.end());
    // Same trailer layout as nestedBinaryArrays, but with offset and reference sizes of 1, an
    // object count of levels + 1, top object 0, and the table offset in the last byte.
    const Data trailer{
        0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(levels + 1),
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, table};
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

// Objects may be shared, but not so often that a small file unpacks to gigabytes.
TEST(Codec, BinaryRefusesObjectsSharedPastWhatItCouldHold) {
    // Four levels unpack to 2^4 = 16 copies of true, which is within the limit.
    auto small = parse(sharedBinaryArrays(4));
    ASSERT_TRUE(small) << small.error();
    // Every path of indices reaches the same true; this one alternates 1 and 0 through all four
    // arrays.
    EXPECT_EQ(*small->array()->at(1).array()->at(0).array()->at(1).array()->at(0).boolean(), true);
    auto huge = parse(sharedBinaryArrays(40));
    ASSERT_FALSE(huge);
    EXPECT_NE(huge.error().find("unpacks to more than"), std::string::npos) << huge.error();
}

std::string xmlPlist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n\t<key>CFBundleShortVersionString</key>\n"
           "\t<string>2.4.1</string>\n" +
           body + "</dict>\n</plist>\n";
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Replaces the first occurrence of from. from must occur in text, because find would otherwise
    // return npos and replace would throw std::out_of_range.
    text.replace(text.find(from), from.size(), to);
    return text;
}

// XML is read strictly, as the platform's reader and any XML parser read it: a text that is not
// well-formed, or a value that is not of its type, is refused with its line and what is wrong,
// never read for what it seems to say.
TEST(Codec, XmlIsReadStrictly) {
    const std::string good = xmlPlist("");
    const struct {
        const char* what;
        std::string text;
        const char* error;  // the start of the error; nothing when the text reads
    } cases[] = {
        {"a property list as the platform writes it", good, nullptr},
        {"a damaged XML declaration",
         replaced(good, "encoding=\"UTF-8\"", "encoding=\"UT<true/>F-8\""),
         "line 1: the XML declaration is malformed"},
        {"an integer with letters after its digits",
         xmlPlist("<key>n</key><integer>12abc</integer>"),
         "line 7 (n): <integer>12abc</integer> is not an integer of 64 bits"},
        {"an integer past 64 bits", xmlPlist("<key>n</key><integer>18446744073709551616</integer>"),
         "line 7 (n): <integer>18446744073709551616</integer> is not an integer"},
        {"a hexadecimal integer, white space around it",
         xmlPlist("<key>n</key><integer> 0x1F </integer>"), nullptr},
        {"a real number with a letter", xmlPlist("<key>n</key><real>1.5x</real>"),
         "line 7 (n): <real>1.5x</real> is not a real number"},
        {"a thirteenth month", xmlPlist("<key>n</key><date>2020-13-01T00:00:00Z</date>"),
         "line 7 (n): <date>2020-13-01T00:00:00Z</date> is not a date"},
        {"data that is not base64", xmlPlist("<key>n</key><data>AB*C</data>"),
         "line 7 (n): <data>AB*C</data> is not base64"},
        {"data whose padding is missing", xmlPlist("<key>n</key><data>QUI</data>"),
         "line 7 (n): <data>QUI</data> is not base64"},
        {"an element closed by another", xmlPlist("<key>n</key><string>x</strin>"),
         "line 7 (n): </strin> where </string> belongs"},
        {"a raw ampersand", xmlPlist("<key>n</key><string>a & b</string>"),
         "line 7 (n): \"&\" that does not start a reference"},
        {"an entity XML does not know", xmlPlist("<key>n</key><string>&nbsp;</string>"),
         "line 7 (n): the reference &nbsp; is not one XML knows"},
        {"a reference to NUL", xmlPlist("<key>n</key><string>a&#0;b</string>"),
         "line 7 (n): the reference &#0; names a character XML cannot hold"},
        {"a raw control character", xmlPlist("<key>n</key><string>a\x01z</string>"),
         "line 7 (n): the character U+0001, which XML cannot hold"},
        {"a key without a value", xmlPlist("<key>n</key>"), "line 7: the key \"n\" has no value"},
        {"text between values", xmlPlist("stray<key>n</key><true/>"),
         "line 7: text inside <dict>, where only values belong"},
        {"an element a property list does not have", xmlPlist("<key>n</key><foo/>"),
         "line 7 (n): <foo> where a value belongs"},
        {"an element inside a string", xmlPlist("<key>n</key><string>a<b/>c</string>"),
         "line 7 (n): <b> inside <string>, which holds text only"},
        {"text in a Boolean", xmlPlist("<key>n</key><true>yes</true>"),
         "line 7 (n): <true> holds text"},
        {"a comment with two dashes", xmlPlist("<!-- a -- b --><key>n</key><true/>"),
         "line 7: \"--\" inside a comment"},
        {"comments, a processing instruction and CDATA",
         xmlPlist("<!-- c --><?pi x?><key>n</key><string>a<!--x--><![CDATA[<&>]]></string>"),
         nullptr},
        {"white space before the XML declaration", "\n" + good,
         "line 2: an XML declaration that is not at the start of the text"},
        {"another encoding", replaced(good, "UTF-8", "ISO-8859-1"),
         "line 1: the XML declaration names the encoding ISO-8859-1"},
        {"an internal subset", replaced(good, ".dtd\">", ".dtd\" [<!ENTITY x \"y\">]>"),
         "line 2: the document type declares an internal subset"},
        {"an attribute twice", replaced(good, "<plist version=\"1.0\">", "<plist a=\"1\" a=\"2\">"),
         "line 3: the tag <plist> has the attribute a twice"},
        {"content after the root", good + "<plist/>",
         "line 9: content after the end of the property list"},
        {"a bare value as the root, as the driver's resource files have it", "<dict/>", nullptr},
        {"a root that is no value", "<html><body/></html>",
         "line 1: not a property list: its root element is <html>"},
        {"an empty <plist>", "<plist version=\"1.0\"></plist>",
         "line 1: the <plist> holds no value"},
        {"two values in the <plist>", "<plist><true/><false/></plist>",
         "line 1: a second value in the <plist>"},
        {"a text cut short", good.substr(0, good.size() - 17), "line 4: <dict> is not closed"},
        {"an entity without a document type", "<plist><string>&nbsp;</string></plist>",
         "line 1: the reference &nbsp; is not one XML knows"},
        {"a reference to U+FFFE", xmlPlist("<key>n</key><string>&#xFFFE;</string>"),
         "line 7 (n): the reference &#xFFFE; names a character XML cannot hold"},
        {"a raw U+FFFF", xmlPlist("<key>n</key><string>\xEF\xBF\xBF</string>"),
         "line 7 (n): the character U+FFFF, which XML cannot hold"},
        {"CDATA between values", xmlPlist("<![CDATA[x]]><key>n</key><true/>"),
         "line 7: text inside <dict>, where only values belong"},
        {"a key where an array's item belongs",
         xmlPlist("<key>a</key><array><true/><key>k</key></array>"),
         "line 7 (a[1]): <key> where a value belongs"},
        {"an error deep inside, after values that closed",
         xmlPlist("<key>first</key><dict><key>x</key><true/></dict><key>a</key><array><true/>"
                  "<dict><key>y</key><false/><key>b</key><array><integer>?</integer></array>"
                  "</dict></array>"),
         "line 7 (a[1] → b[0]): <integer>?</integer> is not an integer"},
    };
    // A null error means the text must parse. Otherwise the parse must fail, and its message must
    // start with the expected text: the line and, in parentheses, the path from the root
    // dictionary through keys and array indices, joined by →.
    for (const auto& c : cases) {
        // Tags any failure inside this iteration with the case's description.
        SCOPED_TRACE(c.what);
        auto result = parse(bytesOf(c.text));
        if (!c.error) {
            EXPECT_TRUE(result) << result.error();
            continue;
        }
        ASSERT_FALSE(result);
        // Only the start of the message is compared, so a message may add detail after it.
        EXPECT_TRUE(result.error().starts_with(c.error)) << result.error();
    }
}

// What XML's rules make of text: line breaks read as line feeds, references as their
// characters, CDATA as it is; integers as the platform reads them.
TEST(Codec, XmlTextAndNumbersReadAsXmlSaysTheyDo) {
    auto value = parse(bytesOf(xmlPlist(
        "<key>lines</key><string>a\r\nb\rc&#13;</string>"
        "<key>references</key><string>&lt;&amp;&gt;&quot;&apos;&#x1F3B5;&#233;</string>"
        "<key>cdata</key><string><![CDATA[<&>]]></string>"
        "<key>hex</key><integer>0x10</integer><key>negative</key><integer>-9223372036854775808</"
        "integer>"
        "<key>unsigned</key><integer>18446744073709551615</integer>"
        "<key>reals</key><array><real>-infinity</real><real>1e3</real><real> .5 </real></array>")));
    ASSERT_TRUE(value) << value.error();
    const Dictionary& d = *value->dict();
    // A raw CR LF and a lone CR both read as LF, while the character reference &#13; keeps its CR,
    // because XML normalizes line breaks before references are resolved.
    EXPECT_EQ(*d.string("lines"), "a\nb\nc\r");
    EXPECT_EQ(*d.string("references"), "<&>\"'\xF0\x9F\x8E\xB5\xC3\xA9");
    EXPECT_EQ(*d.string("cdata"), "<&>");
    // 0x10 reads as hexadecimal 16, and the int64 minimum reads as signed without overflow; the
    // uint64 maximum reads as unsigned.
    EXPECT_EQ(d.find("hex")->integer()->asSigned(), 16);
    EXPECT_EQ(d.find("negative")->integer()->asSigned(), std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(d.find("unsigned")->integer()->isSigned);
    const Array& reals = *d.array("reals");
    // -infinity, exponent notation, and a leading dot with white space around it all read as
    // reals.
    EXPECT_EQ(*reals[0].real(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(*reals[1].real(), 1000.0);
    EXPECT_EQ(*reals[2].real(), 0.5);
}

// A binary property list whose only object is a date of the given time (50 bytes).
Data binaryDate(double seconds) {
    // The 8-byte magic, then marker 0x33 for a date, then the double's bits written big-endian, so
    // the offset table starts at 8 + 1 + 8 = 17.
    Data bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0', 0x33};
    const auto bits = std::bit_cast<std::uint64_t>(seconds);
    for (int shift = 56; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
    bytes.push_back(8);  // the offset table: the object at 8
    // Trailer as in nestedBinaryArrays: sizes 1 and 1, one object, top object 0, table at 17; 17 +
    // 1 + 32 makes the 50 bytes.
    const Data trailer{0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1,
                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 17};
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return bytes;
}

// A date is a time of the years 1 to 9999; any other (NaN, infinite, too far off) is malformed.
// A key given twice keeps its first place and takes its last value, as the platform's reader
// does; the values around it keep theirs.
TEST(Codec, XmlKeyGivenTwiceKeepsItsPlaceAndTakesTheLastValue) {
    auto value = parse(bytesOf(
        xmlPlist("<key>a</key><integer>1</integer><key>b</key><array><true/></array>"
                 "<key>a</key><dict><key>c</key><string>x</string></dict><key>d</key><false/>")));
    ASSERT_TRUE(value) << value.error();
    const Dictionary& d = *value->dict();
    // "a" stays second, where it first appeared, and "b" and "d" keep their places around it.
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"CFBundleShortVersionString", "a", "b", "d"}));
    // The second "a" replaces the integer 1 with a whole dictionary: a value of another type still
    // wins.
    EXPECT_EQ(*d.dict("a"), (Dictionary{{"c", "x"}}));
    EXPECT_EQ(*d.array("b"), (Array{true}));
    EXPECT_EQ(*d.find("d"), Value(false));
}

TEST(Codec, RefusesDatesThatAreNotTimes) {
    const double inf = std::numeric_limits<double>::infinity();
    // 3e11 and -7e10 are refused while 3e9 and -6e10 - 0.25 are kept below, so the bounds lie
    // between them.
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
        // EXPECT_NEAR allows 1e-6 of drift in the stored time.
        EXPECT_NEAR(parsed->date()->secondsSinceReferenceDate, good, 1e-6);
    }
}

TEST(Codec, AcceptsAByteOrderMark) {
    // The three bytes before <plist> are a UTF-8 byte order mark, which the reader skips.
    auto result = parse(bytesOf("\xEF\xBB\xBF<plist version=\"1.0\"><true/></plist>"));
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(*result, Value(true));
}

TEST(CodecFiles, WritesAtomicallyAndReadsBack) {
    test::TemporaryFolder folder;
    const auto path = folder / "Info.plist";
    // The target already holds text that is not a property list, and writeFile must replace it.
    ASSERT_TRUE(files::writeTextAtomically(path, "old content"));
    for (Format format : {Format::Xml, Format::Binary}) {
        ASSERT_TRUE(writeFile(path, Value(everyType()), format));
        auto back = readDictionary(path);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, everyType());
    }
    // Only Info.plist is left in the folder, so no write left its temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(CodecFiles, ReadingRefusesMissingFilesFoldersAndNonDictionaryRoots) {
    test::TemporaryFolder folder;
    ASSERT_TRUE(writeFile(folder / "array.plist", Value(Array{1})));
    ASSERT_TRUE(files::writeTextAtomically(folder / "empty.plist", ""));
    // A missing file, a folder, an array root and an empty file; each error must name the file.
    for (const char* name : {"missing.plist", ".", "array.plist", "empty.plist"}) {
        auto result = readDictionary(folder / name);
        ASSERT_FALSE(result) << name;
        EXPECT_NE(result.error().find(name), std::string::npos) << result.error();
    }
    // readFile takes any root, so the array that readDictionary refuses reads here.
    EXPECT_TRUE(readFile(folder / "array.plist"));
}

TEST(CodecFiles, FailedWriteLeavesTargetAndNoTemporaryFile) {
    test::TemporaryFolder folder;
    // The first write fails on a missing folder and the second because an empty Value cannot be
    // serialized; the folder stays empty afterwards, with not even a temporary file.
    EXPECT_FALSE(writeFile(folder / "no-such-folder" / "x.plist", Value(Dictionary{})));
    EXPECT_FALSE(writeFile(folder / "x.plist", Value()));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace qv::plist
