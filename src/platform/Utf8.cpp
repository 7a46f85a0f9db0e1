/*
 * Checks, cleans and encodes UTF-8. decodeAt reads one well-formed sequence at a position.
 * isValidUtf8 stops at the first failure, and toValidText puts U+FFFD in place of each bad byte,
 * control character or noncharacter. appendUtf8 writes one code point as one to four bytes.
 */
#include "platform/Utf8.h"

#include <cstddef>
#include <optional>

namespace qv {

namespace {

struct CodePoint {
    char32_t value;
    std::size_t length;
};

// The well-formed UTF-8 sequence at bytes[i], or nothing.
std::optional<CodePoint> decodeAt(std::string_view bytes, std::size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    char32_t minimum = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        return CodePoint{lead, 1};
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // This is checked before the continuation bytes are read, so a sequence cut off at the end
    // never reads past the view.
    if (bytes.size() - i < length) {
        return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[i + k]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // minimum rejects overlong forms: C0 80 decodes to 0, below the two-byte minimum of 0x80, so
    // it fails.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    return CodePoint{cp, length};
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::optional<CodePoint> cp = decodeAt(bytes, i);
        if (!cp) {
            return false;
        }
        i += cp->length;
    }
    return true;
}

std::string toValidText(std::string_view bytes) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::optional<CodePoint> cp = decodeAt(bytes, i);
        // Tab is the only control character kept; newline and carriage return are replaced too.
        const bool control = cp && ((cp->value < 0x20 && cp->value != '\t') || cp->value == 0x7F);
        const bool nonCharacter = cp && (cp->value == 0xFFFE || cp->value == 0xFFFF);
        if (!cp || control || nonCharacter) {
            text += kReplacement;
            // An undecodable byte costs one step, so each gets its own U+FFFD and decoding resumes
            // at the next byte; a well-formed but unwanted character is replaced whole.
            i += cp ? cp->length : 1;
            continue;
        }
        text.append(bytes, i, cp->length);
        i += cp->length;
    }
    return text;
}

void appendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        // For example, 0x1F600 gives F0 9F 98 80.
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace qv
