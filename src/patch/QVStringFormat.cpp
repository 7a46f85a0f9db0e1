/*
 * Implements the typed-text cleaning and hex conversions of QVStringFormat and the upper-case hex
 * formatter. The text formatters share lowerHexDigits, which filters input down to lower-case hex
 * digits. HexStringToData goes the other way, decoding pairs through a lookup table and falling
 * back to a strtol-style reading for any pair that is not two hex digits.
 */
#include "patch/QVStringFormat.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "patch/HexDigits.h"
#include "platform/Utf8.h"

namespace {

using qv::patch::hexDigitValue;
using qv::patch::isCSpace;
using qv::patch::isLowerHexDigit;

constexpr std::string_view kNullText = "(null)";
constexpr std::size_t kHexGroup = 8;
constexpr int kUtf8Encoding = 4;

// A missing string, an empty one and the literal text "(null)" all count as empty.
bool isEmptyOrNull(const std::optional<std::string>& s) {
    return !s || s->empty() || *s == kNullText;
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Lower-cased hex digits of s, everything else dropped; "(null)" and empty give "". Only
// ASCII letters lower-case to hex digits, so ASCII lower-casing gives the same digits as a
// full Unicode one.
std::string lowerHexDigits(const std::optional<std::string>& s) {
    if (isEmptyOrNull(s)) {
        return {};
    }
    std::string digits;
    for (char c : *s) {
        const char lower = asciiLower(c);
        if (isLowerHexDigit(lower)) {
            digits.push_back(lower);
        }
    }
    return digits;
}

// strtol(pair, nullptr, 16) on a two-character string, cut to its low 8 bits.
std::uint8_t strtolPairByte(char first, char second) {
    // Reads like strtol on two characters: one leading space, an optional sign, then hex digits
    // until the first non-digit, so " f" gives 15, "1z" gives 1 and "zz" gives 0.
    std::size_t i = 0;
    const char pair[2] = {first, second};
    if (isCSpace(pair[0])) {
        ++i;
    }
    bool negative = false;
    if (i < 2 && (pair[i] == '+' || pair[i] == '-')) {
        negative = pair[i] == '-';
        ++i;
    }
    int value = 0;
    for (; i < 2; ++i) {
        const int digit = hexDigitValue(pair[i]);
        if (digit < 0) {
            break;
        }
        value = value * 16 + digit;
    }
    // Negation followed by the cast keeps the low 8 bits: "-f" gives -15, stored as 0xf1.
    return static_cast<std::uint8_t>(negative ? -value : value);
}

}  // namespace

std::string QVStringFormat::acceptOnlyIntegers(const std::optional<std::string>& s) {
    if (isEmptyOrNull(s)) {
        return {};
    }
    std::string digits;
    // Only ASCII digits survive: "1,234" gives "1234".
    std::copy_if(s->begin(), s->end(), std::back_inserter(digits), isAsciiDigit);
    return digits;
}

std::string QVStringFormat::formatStringAsHex(const std::optional<std::string>& s) {
    std::string text = lowerHexDigits(s);
    if (text.size() <= kHexGroup) {
        return text;
    }
    // A space after every 8 digits, the last one at the very end when the count is a multiple
    // of 8.
    for (std::size_t position = kHexGroup; position <= text.size(); position += kHexGroup + 1) {
        text.insert(position, 1, ' ');
    }
    return text;
}

std::string QVStringFormat::formatStringAsCodecId(const std::optional<std::string>& s) {
    std::string text = lowerHexDigits(s);
    if (text.size() > kHexGroup) {
        // Codec IDs keep the first 8 digits: "AB-CD-EF-01-23" gives "abcdef01".
        text.resize(kHexGroup);
    }
    return text;
}

std::string QVStringFormat::stringFromData(const qv::plist::Value* object, int encoding) {
    if (object == nullptr || object->data() == nullptr) {
        return {};
    }
    return stringFromData(*object->data(), encoding);
}

std::string QVStringFormat::stringFromData(const qv::plist::Data& bytes, int encoding) {
    if (encoding == kUtf8Encoding) {
        std::string text(bytes.begin(), bytes.end());
        // Invalid UTF-8 gives the empty string.
        if (!qv::isValidUtf8(text)) {
            return {};
        }
        return text == kNullText ? std::string() : text;
    }
    // Built once on first use, the table gives the two lower-case digits of every byte value, so
    // each byte costs one two-character copy.
    static const std::array<std::array<char, 2>, 256> kPairs = [] {
        constexpr char kDigits[] = "0123456789abcdef";
        std::array<std::array<char, 2>, 256> pairs{};
        for (int byte = 0; byte < 256; ++byte) {
            pairs[byte] = {kDigits[byte >> 4], kDigits[byte & 0x0f]};
        }
        return pairs;
    }();
    std::string hex(bytes.size() * 2, '\0');
    char* out = hex.data();
    for (std::uint8_t byte : bytes) {
        std::memcpy(out, kPairs[byte].data(), 2);
        out += 2;
    }
    return hex;
}

qv::plist::Data QVStringFormat::HexStringToData(const std::string& s) {
    std::string spaceless;
    const std::string* text = &s;
    // Spaces are dropped and letters lower-cased only when a space is present; otherwise the text
    // is read as given, and the table accepts both cases anyway.
    if (s.find(' ') != std::string::npos) {
        spaceless.reserve(s.size());
        for (char c : s) {
            if (c != ' ') {
                spaceless.push_back(asciiLower(c));
            }
        }
        text = &spaceless;
    }
    static const std::array<std::int8_t, 256> kValues = [] {
        std::array<std::int8_t, 256> values{};
        for (int c = 0; c < 256; ++c) {
            values[c] = static_cast<std::int8_t>(hexDigitValue(static_cast<char>(c)));
        }
        return values;
    }();
    // An odd last character is ignored: "abc" gives the single byte 0xab.
    const std::size_t pairs = text->size() / 2;
    qv::plist::Data bytes(pairs);
    const char* in = text->data();
    for (std::size_t i = 0; i < pairs; ++i, in += 2) {
        const int high = kValues[static_cast<std::uint8_t>(in[0])];
        const int low = kValues[static_cast<std::uint8_t>(in[1])];
        // The table holds -1 for non-digits, so OR-ing the two values is negative exactly when
        // either is; only such pairs take the strtol-style reading.
        bytes[i] = (high | low) >= 0 ? static_cast<std::uint8_t>(high << 4 | low)
                                     : strtolPairByte(in[0], in[1]);
    }
    return bytes;
}

std::string hexFormatter::transformedValue(const qv::plist::Value* value) {
    // A null value shows as 0000.
    const std::int64_t number = value == nullptr ? 0 : value->integerValue(0);
    char text[16];
    // The value is cut to 32 bits: 0x1a shows as 001A and -1 as FFFFFFFF.
    std::snprintf(text, sizeof text, "%04X", static_cast<std::uint32_t>(number));
    return text;
}
