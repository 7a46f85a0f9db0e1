#include "platform/JsonText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qv {
namespace {

// The commands' JSON as scripts have always read it: members in the order added, one line, a
// space after each comma and colon.
TEST(JsonText, KeepsMemberOrderOnOneSpacedLine) {
    const json::Value value{{"zeta", 1},
                            {"alpha", "a"},
                            {"list", json::Value::array({true, nullptr, -2.5})},
                            {"empty", json::Value::array()},
                            {"nested", json::Value{{"b", 2}, {"a", json::Value::object()}}}};
    EXPECT_EQ(json::text(value),
              "{\"zeta\": 1, \"alpha\": \"a\", \"list\": [true, null, -2.5], \"empty\": [], "
              "\"nested\": {\"b\": 2, \"a\": {}}}");
    EXPECT_EQ(json::text(json::stringOrNull(std::nullopt)), "null");
    EXPECT_EQ(json::text(json::stringOrNull("x")), "\"x\"");
}

// Arrays under the keys named put each item on a line of its own, two spaces deeper per level;
// an empty one stays on its line.
TEST(JsonText, BreaksTheNamedArraysIntoLines) {
    const json::Value value{
        {"codecs", json::Value::array({json::Value{{"nodes", json::Value::array({1, 2})}},
                                       json::Value{{"nodes", json::Value::array()}}})},
        {"other", json::Value::array({1, 2})}};
    EXPECT_EQ(json::text(value, {"codecs", "nodes"}),
              "{\"codecs\": [\n  {\"nodes\": [\n    1,\n    2\n  ]},\n  {\"nodes\": []}\n], "
              "\"other\": [1, 2]}");
}

// Quotes, backslashes and control characters are escaped; text that is not UTF-8 becomes U+FFFD
// instead of making the output something no JSON reader takes.
TEST(JsonText, EscapesTextAndReplacesWhatIsNotUtf8) {
    EXPECT_EQ(json::text(json::Value("a\"b\\c\n\t\x01 é")), "\"a\\\"b\\\\c\\n\\t\\u0001 é\"");
    EXPECT_EQ(json::text(json::Value{{"caf\xE9", "x\xFFy"}}),
              "{\"caf\xEF\xBF\xBD\": \"x\xEF\xBF\xBDy\"}");
}

}  // namespace
}  // namespace qv
