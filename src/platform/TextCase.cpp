/*
 * Lowercases and compares text byte by byte with std::tolower, each byte cast to unsigned char
 * first so bytes above 0x7F are never passed as negative values.
 */
#include "platform/TextCase.h"

#include <algorithm>
#include <cctype>

namespace qv {

namespace {

bool sameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

}  // namespace

std::string lowerCase(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, sameLetter);
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // The length check keeps substr within the text; an empty prefix always matches.
    return text.size() >= prefix.size() && equalIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace qv
