/*
 * Checks and cleans codec IDs typed by the user or given as text. checkManualEntry lower-cases the
 * entry and refuses it with the first rule it breaks, in a fixed order. withoutHexPrefixes feeds
 * both the field filter and the command-line parser.
 */
#include "selection/ManualEntry.h"

#include <algorithm>
#include <cctype>

#include "patch/QVStringFormat.h"

namespace qv::selection {

namespace {

// Characters, not bytes: a UTF-8 sequence counts once, as the user sees it.
std::size_t characterCount(const std::string& text) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts
    // as one character.
    return std::count_if(text.begin(), text.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

std::string lowerCase(std::string text) {
    // Each byte goes through unsigned char, as std::tolower requires of its argument.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::variant<AcceptedCodecId, RefusedCodecId> checkManualEntry(const std::string& entry) {
    if (entry.empty()) {
        return RefusedCodecId{kNoCodecEnteredMessage};
    }
    const std::string id = lowerCase(entry);
    // Length comes before the digit check, so "10ec089" is refused for its length, not its digits.
    if (characterCount(id) != 8) {
        return RefusedCodecId{kInvalidLengthMessage};
    }
    // The entry passes only if formatStringAsHex leaves it unchanged.
    if (id != QVStringFormat::formatStringAsHex(id)) {
        return RefusedCodecId{kInvalidDigitsMessage};
    }
    // A zero vendor half, as in "00000892", is refused here; a zero device half, as in "10ec0000",
    // just below.
    if (id.substr(0, 4) == "0000") {
        return RefusedCodecId{kInvalidVendorMessage};
    }
    if (id.substr(4) == "0000") {
        return RefusedCodecId{kInvalidDeviceMessage};
    }
    return AcceptedCodecId{id};
}

std::string withoutHexPrefixes(const std::string& text) {
    std::string kept;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "0x" is a prefix only where a group starts, so "a0x" and "10x" keep their 0 and x.
        const bool startsGroup = i == 0 || !std::isxdigit(static_cast<unsigned char>(text[i - 1]));
        if (startsGroup && text[i] == '0' && i + 1 < text.size() &&
            (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            // Skips the x as well as the 0.
            ++i;
            continue;
        }
        kept += text[i];
    }
    return kept;
}

std::string filteredCodecIdEntry(const std::string& text) {
    return QVStringFormat::formatStringAsCodecId(withoutHexPrefixes(text));
}

std::optional<std::string> parseCodecId(const std::string& text) {
    std::string digits;
    for (char c : withoutHexPrefixes(text)) {
        // Separators are dropped, so "10:ec:08:92" and "0x10EC-0892" both give "10ec0892".
        if (c == ' ' || c == ':' || c == '-') {
            continue;
        }
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        digits += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The count is taken after filtering, so separators never add to the 8.
    if (digits.size() != 8) {
        return std::nullopt;
    }
    return digits;
}

}  // namespace qv::selection
