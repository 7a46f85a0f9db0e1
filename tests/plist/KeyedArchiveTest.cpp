/*
 * Tests unarchive and archive, which turn keyed archives into plain property list values and back.
 * Fixture archives under QV_FIXTURES_DIR are used as their XML text, or are converted to binary
 * through withUids and serialize, and must unarchive to fixtureCatalogue. chainOfArrays and
 * copiesOfOneString build binary archives that nest too deep or expand too far. Archiving is
 * checked object by object against the expected $objects layout, and by round trips through
 * unarchive.
 */
#include "plist/KeyedArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "plist/Codec.h"
#include "support/PlistPrinter.h"

namespace qv::plist {
namespace {

// Picks whether a fixture is used as its XML text or converted to a binary archive.
enum class Form { Xml, Binary };

// XML archives spell a UID as {CF$UID: n}; a binary archive holds UID objects instead.
Value withUids(const Value& v) {
    // Only a dictionary holding exactly one integer under CF$UID becomes a Uid. Any other
    // dictionary, and every array, is rebuilt with its members converted.
    if (const Dictionary* d = v.dict()) {
        const Value* n = d->find("CF$UID");
        if (d->size() == 1 && n && n->integer()) {
            return Uid{n->integer()->asUnsigned()};
        }
        Dictionary out;
        for (const auto& e : *d) {
            out.set(e.key, withUids(e.value));
        }
        return out;
    }
    if (const Array* a = v.array()) {
        Array out;
        for (const Value& item : *a) {
            out.push_back(withUids(item));
        }
        return out;
    }
    // Scalars are returned as they are.
    return v;
}

// A fixture archive as the platform writes it, in either form.
Data fixture(const std::string& name, Form form) {
    auto xml = files::readBytes(std::filesystem::path(QV_FIXTURES_DIR) / "archives" / name);
    EXPECT_TRUE(xml) << xml.error();
    // If the read failed, the expectation above already records it, and an empty buffer goes on to
    // the test.
    if (!xml || form == Form::Xml) {
        return xml ? *xml : Data{};
    }
    // Binary form: the XML's {CF$UID: n} dictionaries become Uid objects, as a binary archive
    // holds them.
    auto binary = serialize(withUids(*parse(*xml)), Format::Binary);
    EXPECT_TRUE(binary) << binary.error();
    return *binary;
}

Value fixtureCatalogue() {
    const Data deadbeef{0xDE, 0xAD, 0xBE, 0xEF};
    // The same pathMaps array sits in both sections, matching the array the fixture shares between
    // them.
    const Array pathMaps{5, -1, deadbeef};
    return Dictionary{
        {"Desktops",
         Dictionary{{"Realtek ALC887",
                     Dictionary{{"codecs_map", "ALC887"},
                                {"Layout5", Dictionary{{"LayoutID", 5},
                                                       {"Name", "Realtek ALC887 & friends"},
                                                       {"Enabled", true},
                                                       {"Gain", 1.5},
                                                       {"Blob", Data{1, 2, 3}},
                                                       {"Modified", Date{600000000.5}},
                                                       {"Pins", Array{5, -1}},
                                                       {"Bytes", Data{0}}}},
                                {"PathMaps", pathMaps},
                                {"HDAConfigDefault", Array{deadbeef}}}}}},
        {"Laptops", Dictionary{{"Realtek ALC887",
                                Dictionary{{"codecs_map", "ALC887"}, {"PathMaps", pathMaps}}}}},
    };
}

class PlatformArchive : public ::testing::TestWithParam<Form> {};

// The fixture uses mutable and immutable classes, inline and NS.string strings, inline,
// NS.data and NS.bytes data, a date, and objects referenced from several places (a string,
// a number, data and a whole array that both sections share).
TEST_P(PlatformArchive, UnarchivesToTheSameDictionary) {
    // GetParam picks the fixture's XML text or its binary conversion.
    auto root = unarchive(fixture("catalogue.xml", GetParam()));
    ASSERT_TRUE(root) << root.error();
    EXPECT_EQ(*root, fixtureCatalogue());
    // Keys come back in the archive's order, not sorted.
    EXPECT_EQ(root->dict()->dict("Desktops")->dict("Realtek ALC887")->keys(),
              (std::vector<std::string>{"codecs_map", "Layout5", "PathMaps", "HDAConfigDefault"}));
}

TEST_P(PlatformArchive, RefusesCyclesDanglingUidsAndUnknownClasses) {
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"cycle.xml", "contains itself"},
        {"dangling.xml", "refers to object 9, which it does not hold"},
        {"unknown-class.xml", "unknown class NSColor"},
    };
    // Each fixture must fail with a message naming its own problem.
    for (const auto& c : cases) {
        auto result = unarchive(fixture(c.file, GetParam()));
        ASSERT_FALSE(result) << c.file;
        EXPECT_NE(result.error().find(c.reason), std::string::npos) << result.error();
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, PlatformArchive, ::testing::Values(Form::Xml, Form::Binary),
                         [](const auto& info) {
                             return info.param == Form::Xml ? "Xml" : "Binary";
                         });

// An archive whose objects are arrays, each holding the next one `fanOut` times.
Data chainOfArrays(std::size_t length, std::size_t fanOut) {
    // Object 0 is the $null placeholder, objects 1 to length are the arrays, and the class
    // description comes last at length + 1, which every array's $class names.
    Array objects{"$null"};
    const Uid arrayClass{length + 1};
    for (std::size_t i = 1; i <= length; ++i) {
        Array refs;
        // Array i holds fanOut references to array i + 1, and the last array is empty, ending the
        // chain.
        if (i < length) {
            refs.assign(fanOut, Uid{i + 1});
        }
        objects.push_back(Dictionary{{"$class", arrayClass}, {"NS.objects", refs}});
    }
    objects.push_back(
        Dictionary{{"$classname", "NSArray"}, {"$classes", Array{"NSArray", "NSObject"}}});
    // $top's root key names object 1 as the root.
    const Dictionary archive{{"$archiver", "NSKeyedArchiver"},
                             {"$version", 100000},
                             {"$top", Dictionary{{"root", Uid{1}}}},
                             {"$objects", objects}};
    return *serialize(Value(archive), Format::Binary);
}

// An archive whose root array refers `copies` times to one string of `length` characters.
Data copiesOfOneString(std::size_t copies, std::size_t length) {
    // Object 1 is the array, holding copies references to the string at object 2; object 3 is its
    // class.
    const Array objects{"$null",
                        Dictionary{{"$class", Uid{3}}, {"NS.objects", Array(copies, Uid{2})}},
                        std::string(length, 'x'),
                        Dictionary{{"$classname", "NSArray"}, {"$classes", Array{"NSArray"}}}};
    const Dictionary archive{{"$archiver", "NSKeyedArchiver"},
                             {"$version", 100000},
                             {"$top", Dictionary{{"root", Uid{1}}}},
                             {"$objects", objects}};
    return *serialize(Value(archive), Format::Binary);
}

TEST(KeyedArchive, RefusesDeepNestingAndRunawayExpansion) {
    EXPECT_TRUE(unarchive(chainOfArrays(100, 1)));
    // 100 levels unarchive, while 300 must stop at the nesting limit.
    auto deep = unarchive(chainOfArrays(300, 1));
    ASSERT_FALSE(deep);
    EXPECT_NE(deep.error().find("nests deeper"), std::string::npos) << deep.error();

    // 2^40 copies of the innermost array if every reference were unpacked.
    auto wide = unarchive(chainOfArrays(40, 2));
    ASSERT_FALSE(wide);
    EXPECT_NE(wide.error().find("unpacks to more than"), std::string::npos) << wide.error();

    // Few objects, but 100,000 copies of a 100 KB string would take 10 GB: bytes are counted.
    const Data copies = copiesOfOneString(100'000, 100'000);
    EXPECT_LT(copies.size(), 1'000'000u);
    auto large = unarchive(copies);
    ASSERT_FALSE(large);
    EXPECT_NE(large.error().find("unpacks to more than 256 MiB"), std::string::npos)
        << large.error();
    // 100 copies of 100,000 bytes make 10^7 bytes, within the 256 MiB limit.
    EXPECT_TRUE(unarchive(copiesOfOneString(100, 100'000)));
}

TEST(KeyedArchive, RefusesWhatIsNotAnArchive) {
    const auto plain = [](const Dictionary& d) { return *serialize(Value(d), Format::Binary); };
    const Dictionary top{{"root", Uid{0}}};
    // Not a property list; a plain dictionary; an archive naming another archiver; one with no
    // $archiver; and a root object that is a bare array with no $class.
    const Data cases[] = {
        Data{'n', 'o', 'p', 'e'},
        plain(Dictionary{{"a", 1}}),
        plain(Dictionary{{"$archiver", "Other"}, {"$top", top}, {"$objects", Array{"$null"}}}),
        plain(Dictionary{{"$top", top}, {"$objects", Array{"$null"}}}),
        plain(Dictionary{{"$top", Dictionary{{"root", Uid{1}}}},
                         {"$objects", Array{"$null", Array{}}}}),
    };
    for (const Data& bytes : cases) {
        auto result = unarchive(bytes);
        EXPECT_FALSE(result);
        if (!result) {
            EXPECT_FALSE(result.error().empty());
        }
    }
}

TEST(KeyedArchive, WritesWhatThePlatformArchiverWrites) {
    auto bytes = archive(Dictionary{{"a", "b"}, {"n", 1}, {"list", Array{true, "b"}}});
    ASSERT_TRUE(bytes) << bytes.error();
    // The archive is a binary property list, starting with the bplist00 magic.
    ASSERT_TRUE(bytes->size() > 8 && std::string(bytes->begin(), bytes->begin() + 8) == "bplist00");
    auto written = parse(*bytes);
    ASSERT_TRUE(written) << written.error();

    // Both containers are written as their mutable classes, each with its chain of classes.
    const Array classes{
        Dictionary{{"$classname", "NSMutableArray"},
                   {"$classes", Array{"NSMutableArray", "NSArray", "NSObject"}}},
        Dictionary{{"$classname", "NSMutableDictionary"},
                   {"$classes", Array{"NSMutableDictionary", "NSDictionary", "NSObject"}}},
    };
    // Object numbers follow the walk: the root dictionary is 1, its keys 2 to 4 and its values 5
    // to 7. "b" is stored once, so the list's second item points back at 5. The list's item true
    // is 8, and a container's class comes after its contents, so the array class is 9 and the
    // dictionary class 10.
    const Array objects{
        "$null",
        Dictionary{{"NS.keys", Array{Uid{2}, Uid{3}, Uid{4}}},
                   {"NS.objects", Array{Uid{5}, Uid{6}, Uid{7}}},
                   {"$class", Uid{10}}},
        "a",
        "n",
        "list",
        "b",
        1,
        Dictionary{{"NS.objects", Array{Uid{8}, Uid{5}}}, {"$class", Uid{9}}},
        true,
        classes[0],
        classes[1],
    };
    EXPECT_EQ(*written, Value(Dictionary{{"$archiver", "NSKeyedArchiver"},
                                         {"$version", 100000},
                                         {"$top", Dictionary{{"root", Uid{1}}}},
                                         {"$objects", objects}}));
}

TEST(KeyedArchive, WritesDataAndDatesAsTheirClasses) {
    // $null, the root array, the data object and its class, the date object and its class, then
    // the root's class: seven objects in all.
    auto written = parse(*archive(Array{Data{1}, Date{5}}));
    ASSERT_TRUE(written);
    const Array& objects = *written->dict()->array("$objects");
    ASSERT_EQ(objects.size(), 7u);
    // Data keeps its bytes under NS.data, and a date stores its seconds as a real under NS.time.
    EXPECT_EQ(*objects[2].dict()->find("NS.data"), Value(Data{1}));
    EXPECT_EQ(*objects[3].dict()->string("$classname"), "NSMutableData");
    EXPECT_EQ(*objects[4].dict()->find("NS.time"), Value(5.0));
    EXPECT_EQ(*objects[5].dict()->string("$classname"), "NSDate");
}

TEST(KeyedArchive, RoundTripsACatalogue) {
    // Adds empty containers and boundary values: the uint64 maximum, the int64 minimum, a
    // fraction, false and an empty string.
    Dictionary catalogue = *fixtureCatalogue().dict();
    catalogue.set("Empty",
                  Dictionary{{"array", Array{}}, {"dict", Dictionary{}}, {"data", Data{}}});
    catalogue.set("Numbers", Array{std::numeric_limits<std::uint64_t>::max(),
                                   std::numeric_limits<std::int64_t>::min(), 0.25, false, ""});
    auto bytes = archive(catalogue);
    ASSERT_TRUE(bytes) << bytes.error();
    auto back = unarchive(*bytes);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, Value(catalogue));
    EXPECT_EQ(back->dict()->keys(), catalogue.keys());
}

TEST(KeyedArchive, RefusesToArchiveWhatHasNoClass) {
    // Neither a Uid nor an empty Value has a class to archive it under.
    EXPECT_FALSE(archive(Array{Uid{1}}));
    EXPECT_FALSE(archive(Dictionary{{"nothing", Value()}}));
    Value deep = Array{};
    // 300 levels of nested arrays must be refused for depth.
    for (int i = 0; i < 300; ++i) {
        deep = Array{deep};
    }
    auto result = archive(deep);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("deeper"), std::string::npos);
}

}  // namespace
}  // namespace qv::plist
