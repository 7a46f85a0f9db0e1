#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "plist/Value.h"

// The hex text of an executable (two lower-case digits per byte, no separators) as the binary
// patcher searches and rewrites it, held as the bytes themselves instead of a text twice their
// size. Searches see exactly the characters a text would hold: a patch may write characters
// that are not lower-case hex digits, and those bytes keep their written characters aside so
// later patches compare against them.
namespace qv::patch {

// A "Find" or "Replace" text as the search compares it: characters are UTF-16 code units, as
// the platform's strings count them.
class HexPattern {
  public:
    explicit HexPattern(std::string_view utf8);

    std::size_t length() const { return text_.size(); }
    // The bytes the text spans when it starts at a byte boundary.
    std::size_t byteSpan() const { return (text_.size() + 1) / 2; }

  private:
    friend class HexText;

    std::u16string text_;
    // Only lower-case hex digits: the text matches bytes.
    bool isHexDigits_ = false;
    // With isHexDigits_: the bytes of the complete digit pairs and the value of a last digit
    // without a partner (-1 when the length is even).
    plist::Data pairBytes_;
    int lastHalfDigit_ = -1;
};

class HexText {
  public:
    explicit HexText(plist::Data bytes) : bytes_(std::move(bytes)) {}

    // The first byte position at or after fromByte where pattern occurs in the text. Only
    // byte-aligned occurrences count: one starting at the second digit of a byte would
    // rewrite the halves of two bytes.
    std::optional<std::size_t> find(const HexPattern& pattern, std::size_t fromByte) const;
    // Overwrites the text from byte position at with pattern (which must fit); a last digit
    // without a partner replaces the first digit of its byte.
    void write(std::size_t at, const HexPattern& pattern);
    // The bytes, each written pair read the way HexStringToData reads it; nullopt when a
    // written space would make that reading drop characters and shift every later byte.
    std::optional<plist::Data> toBytes() &&;

  private:
    using Pair = std::array<char16_t, 2>;

    char16_t digitAt(std::size_t byte, int half) const;
    bool matchesAt(std::size_t at, const HexPattern& pattern) const;
    bool touchesWrittenPair(std::size_t at, std::size_t span) const;
    std::optional<std::size_t> findInBytes(const HexPattern& pattern, std::size_t fromByte) const;
    std::optional<std::size_t> findOverWrittenPairs(const HexPattern& pattern,
                                                    std::size_t fromByte) const;
    void setPair(std::size_t byte, Pair pair);

    plist::Data bytes_;
    // Bytes whose two characters are not both lower-case hex digits, with those characters;
    // their place in bytes_ is filled in by toBytes.
    std::map<std::size_t, Pair> writtenPairs_;
};

}  // namespace qv::patch
