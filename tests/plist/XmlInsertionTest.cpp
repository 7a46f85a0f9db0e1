/*
 * Tests insertArrayItem and insertDictionaryEntry, which put a new value into the text of an XML
 * property list at a key path without rewriting the rest. Each test compares the whole result with
 * the original text in which one known fragment is replaced. That shows every byte outside the
 * insertion stays put and the new value takes the indentation, line endings and <data> layout of
 * its neighbours. When the text has no lines to copy, the result is parsed back instead, and three
 * calls check the errors given for bad paths and bad text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plist/Codec.h"
#include "plist/XmlInsertion.h"

// Values added to a property list's text: the text around them stays byte for byte, and they
// are laid out as the text lays out its own.
namespace qv::plist {
namespace {

// Two spaces a level, <data> on one line, carriage returns and line feeds, a comment.
constexpr const char* kSpaced =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<plist version=\"1.0\">\r\n"
    "<dict>\r\n"
    "  <!-- kept -->\r\n"
    "  <key>Entries</key>\r\n"
    "  <array>\r\n"
    "    <dict>\r\n"
    "      <key>Id</key>\r\n"
    "      <integer>1</integer>\r\n"
    "      <key>Bytes</key>\r\n"
    "      <data>AQID</data>\r\n"
    "    </dict>\r\n"
    "    <dict>\r\n"
    "      <key>Id</key>\r\n"
    "      <integer>3</integer>\r\n"
    "    </dict>\r\n"
    "  </array>\r\n"
    "  <key>None</key>\r\n"
    "  <array/>\r\n"
    "  <key>Bare</key>\r\n"
    "  <array>\r\n"
    "  </array>\r\n"
    "</dict>\r\n"
    "</plist>\r\n";

// Replaces only the first occurrence of `at`, so each fragment must be unique in the text. If `at`
// is missing, find gives npos and replace throws std::out_of_range, which fails the test rather
// than passing silently.
std::string with(std::string text, const std::string& at, const std::string& inserted) {
    return text.replace(text.find(at), at.size(), inserted);
}

// The value inserted in most cases: a dictionary with an integer and a data entry, so both a
// scalar and a <data> element must follow the text's layout.
const Dictionary kItem{{"Id", 2}, {"Bytes", Data{4, 5, 6}}};

TEST(XmlInsertion, PutsAnArrayItemInAtItsPlaceInTheTextsOwnLayout) {
    const std::string item =
        "    <dict>\r\n"
        "      <key>Id</key>\r\n"
        "      <integer>2</integer>\r\n"
        "      <key>Bytes</key>\r\n"
        "      <data>BAUG</data>\r\n"
        "    </dict>\r\n";
    // A std::string copy, so that `with` and the calls below get the same text to work from.
    const std::string text = kSpaced;
    // Each case pairs a path and an index into that array with the exact text expected; an index
    // equal to the item count puts the item after the last one.
    const struct {
        std::vector<std::string> path;
        std::size_t position;
        std::string expected;
    } cases[] = {
        {{"Entries"},
         0,
         with(text, "    <dict>\r\n      <key>Id</key>\r\n      <integer>1",
              item + "    <dict>\r\n      <key>Id</key>\r\n      <integer>1")},
        {{"Entries"},
         1,
         with(text, "    </dict>\r\n    <dict>", "    </dict>\r\n" + item + "    <dict>")},
        {{"Entries"},
         2,
         with(text, "  </array>\r\n  <key>None", item + "  </array>\r\n  <key>None")},
        {{"None"}, 0, with(text, "  <array/>", "  <array>\r\n" + item + "  </array>")},
        {{"Bare"}, 0, with(text, "  <array>\r\n  </array>", "  <array>\r\n" + item + "  </array>")},
    };
    for (const auto& c : cases) {
        // Labels any failure with the path and index, because the cases share one loop.
        SCOPED_TRACE(c.path.front() + " " + std::to_string(c.position));
        Result<std::string> added = insertArrayItem(text, c.path, c.position, kItem);
        ASSERT_TRUE(added.ok()) << added.error();
        EXPECT_EQ(*added, c.expected);
    }
}

// Our own layout (tabs, <data> in lines), a dictionary entry at the end, and a text that is not
// laid out in lines: the new values still read back.
TEST(XmlInsertion, AddsADictionaryEntryAndKeepsTheLayoutOfOurWriter) {
    // Our own writer's output uses tabs and a <data> element spread over lines, unlike kSpaced.
    const Dictionary root{{"Name", "x"}, {"Bytes", Data{1, 2, 3}}};
    const Data ours = *serialize(root);
    const std::string text(ours.begin(), ours.end());
    // An empty path means the top-level dictionary; the new entry goes after its last entry, just
    // before </dict>.
    Result<std::string> added = insertDictionaryEntry(text, {}, "Files", kItem);
    ASSERT_TRUE(added.ok()) << added.error();
    EXPECT_EQ(*added, with(text, "</dict>\n</plist>",
                           "\t<key>Files</key>\n"
                           "\t<dict>\n"
                           "\t\t<key>Id</key>\n"
                           "\t\t<integer>2</integer>\n"
                           "\t\t<key>Bytes</key>\n"
                           "\t\t<data>\n"
                           "\t\tBAUG\n"
                           "\t\t</data>\n"
                           "\t</dict>\n"
                           "</dict>\n</plist>"));

    // Everything sits on one line, so there is no indentation to copy; the result is only checked
    // by parsing it back.
    const std::string oneLine =
        "<plist><dict><key>A</key><array><integer>1</integer></array></dict></plist>";
    // Index 1 in a one-item array appends after the existing <integer>1</integer>.
    Result<std::string> inLine = insertArrayItem(oneLine, {"A"}, 1, Value(2));
    ASSERT_TRUE(inLine.ok()) << inLine.error();
    const Result<Value> read = parse(Data(inLine->begin(), inLine->end()));
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(*read, Value(Dictionary{{"A", Array{1, 2}}}));

    // Each error names where it is: a key already present, a path that reaches a string, and text
    // that is not XML at all.
    EXPECT_EQ(insertDictionaryEntry(text, {}, "Name", 1).error(), "the top level has Name already");
    EXPECT_EQ(insertArrayItem(text, {"Name"}, 0, 1).error(), "Name is not an array");
    EXPECT_FALSE(insertArrayItem("not xml", {}, 0, 1).ok());
}

}  // namespace
}  // namespace qv::plist
