/*
 * Turns the text of <integer>, <real> and <data> elements into values, returning nothing unless
 * the whole text is one value of its kind. A parse that stops early, overflows or meets a stray
 * character yields std::nullopt rather than a partial value. White space here is only XML's four
 * characters: space, tab, line feed and carriage return. Integers and reals are trimmed of it at
 * the ends, while base64 skips it anywhere.
 */
#include "plist/XmlScalars.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace qv::plist {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Case is folded for ASCII only; bytes outside A to Z compare as they are, so non-ASCII letters
// never match.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

}  // namespace

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<Integer> integerOf(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    // At most one sign is taken here. A second one is left for from_chars, which takes no sign
    // when reading an unsigned type, so "--5" fails.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // The size check needs a digit after the prefix; "0x" alone stays decimal and then fails on
    // the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    constexpr auto kSignedMax =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        // A negative magnitude may reach 2^63, one past the signed maximum. "-9223372036854775808"
        // gives 0 - 2^63 in unsigned arithmetic, which converts to the int64 minimum.
        if (magnitude > kSignedMax + 1) {
            return std::nullopt;
        }
        return Integer::fromSigned(static_cast<std::int64_t>(0 - magnitude));
    }
    // Positive values above the int64 maximum, up to 2^64 - 1, are kept as unsigned, so
    // "0xFFFFFFFFFFFFFFFF" reads as 18446744073709551615.
    return magnitude > kSignedMax ? Integer::fromUnsigned(magnitude)
                                  : Integer::fromSigned(static_cast<std::int64_t>(magnitude));
}

std::optional<double> realOf(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        return std::nullopt;
    }
    const double sign = negative ? -1.0 : 1.0;
    if (equalsIgnoringCase(digits, "nan")) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (equalsIgnoringCase(digits, "inf") || equalsIgnoringCase(digits, "infinity")) {
        return sign * std::numeric_limits<double>::infinity();
    }
    // Digits, a point and an exponent only: from_chars would take "inf" and "nan(…)" too.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' ||
                   c == '-';
        })) {
        return std::nullopt;
    }
    // For example, " -1.5e3 " is trimmed and loses its sign, "1.5e3" parses to 1500, and the
    // result is -1500.
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                              std::chars_format::general);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return sign * value;
}

std::optional<Data> dataOf(std::string_view text) {
    Data out;
    std::uint32_t group = 0;
    int count = 0;
    int padding = 0;
    for (char c : text) {
        if (isSpace(c)) {
            continue;
        }
        int digit = -1;
        if (c >= 'A' && c <= 'Z') {
            digit = c - 'A';
        } else if (c >= 'a' && c <= 'z') {
            digit = c - 'a' + 26;
        } else if (c >= '0' && c <= '9') {
            digit = c - '0' + 52;
        } else if (c == '+') {
            digit = 62;
        } else if (c == '/') {
            digit = 63;
        } else if (c == '=') {
            ++padding;
            // Padding may only follow two or three digits of a group and must fill it to exactly
            // four, so "T=" and "TQ===" fail.
            if (count < 2 || count + padding > 4) {
                return std::nullopt;
            }
            continue;
        }
        // After any '=', only more padding or white space may follow; a digit there is refused.
        if (digit < 0 || padding > 0) {
            return std::nullopt;
        }
        group = (group << 6) | static_cast<std::uint32_t>(digit);
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            out.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            count = 0;
        }
    }
    // Every group must be complete, so an unpadded ending such as "TQ" is refused, as is a lone
    // leftover digit.
    if (count != 0 && count + padding != 4) {
        return std::nullopt;
    }
    // A padded group keeps only its whole bytes. "TQ==" holds 19 and 16, giving group 1232, and
    // 1232 >> 4 is the one byte 77 ('M'). With three digits, the 18 bits give two bytes: the top
    // eight, then the next eight after the cast truncates.
    if (count == 2) {
        out.push_back(static_cast<std::uint8_t>(group >> 4));
    } else if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(group >> 10));
        out.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    return out;
}

}  // namespace qv::plist
