#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The bytes as text that any file format takes, XML included: every byte that does not begin a
// well-formed UTF-8 sequence, every control character but the tab, and the two non-characters
// U+FFFE and U+FFFF become U+FFFD (the replacement character); the rest is kept.
std::string toValidText(std::string_view bytes);

// Appends the UTF-8 form of a code point (below U+110000, not a surrogate).
void appendUtf8(std::string& out, std::uint32_t codePoint);

}  // namespace qv
