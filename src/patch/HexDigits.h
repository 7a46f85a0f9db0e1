#pragma once

// Character classes of hex text, for characters of any width.
namespace qv::patch {

constexpr bool isLowerHexDigit(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f');
}

// The value of a hex digit of either case, or -1.
constexpr int hexDigitValue(char32_t c) {
    if (c >= U'0' && c <= U'9') {
        return static_cast<int>(c - U'0');
    }
    if (c >= U'a' && c <= U'f') {
        return static_cast<int>(c - U'a') + 10;
    }
    if (c >= U'A' && c <= U'F') {
        return static_cast<int>(c - U'A') + 10;
    }
    return -1;
}

// White space as the C library's isspace sees it in the "C" locale.
constexpr bool isCSpace(char32_t c) {
    return c == U' ' || (c >= U'\t' && c <= U'\r');
}

}  // namespace qv::patch
