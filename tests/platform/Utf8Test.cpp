#include <gtest/gtest.h>

#include <string>

#include "platform/Utf8.h"

namespace qv {
namespace {

// Each kind of byte sequence against the text it becomes: well-formed text is kept, every
// byte that begins no well-formed sequence, every control character but the tab and the two
// non-characters become U+FFFD; the result is always well-formed.
TEST(Utf8, BytesBecomeValidText) {
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"plain text", "Realtek ALC892", "Realtek ALC892"},
        {"two-, three- and four-byte forms", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5",
         "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5"},
        {"tab kept", "a\tb", "a\tb"},
        {"stray bytes",
         "a\xFF\xFE"
         "b",
         "a" + replacement + replacement + "b"},
        {"cut-off sequence", "a\xE2\x82 b", "a" + replacement + replacement + " b"},
        {"overlong form", "\xC0\xAF", replacement + replacement},
        {"surrogate", "\xED\xA0\x80", replacement + replacement + replacement},
        {"control characters", "a\x01\x1B[31m\x7F",
         "a" + replacement + replacement + "[31m" + replacement},
        {"line feed", "a\nb", "a" + replacement + "b"},
        {"non-characters", "\xEF\xBF\xBE\xEF\xBF\xBF", replacement + replacement},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = toValidText(c.bytes);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(isValidUtf8(text));
    }
}

}  // namespace
}  // namespace qv
