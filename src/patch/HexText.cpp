/*
 * Keeps an executable's hex text as its bytes, plus a map of the bytes whose two characters were
 * written as something other than lower-case hex digits. HexPattern turns a Find or Replace text
 * into UTF-16 and, when it is all lower-case hex digits, into pair bytes and a trailing half
 * digit. find runs a memmem byte search for digit patterns and a character-by-character comparison
 * around written pairs, and takes the earlier hit. write puts digits back into bytes or into the
 * map, and toBytes consumes the object, folding written pairs into bytes as HexStringToData reads
 * them.
 */
#include "patch/HexText.h"

#include <cstring>

#include "patch/HexDigits.h"
#include "patch/QVStringFormat.h"

namespace qv::patch {

namespace {

constexpr char16_t kReplacementCharacter = 0xfffd;

// UTF-8 to UTF-16 code units; a malformed sequence becomes U+FFFD.
std::u16string utf16(std::string_view utf8) {
    std::u16string text;
    text.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The sequence length comes from the lead byte; 0x80 to 0xc1 (continuation bytes and
        // overlong two-byte leads) and 0xf5 and above give 0, which marks the lead invalid.
        const std::size_t length = lead < 0x80   ? 1
                                   : lead < 0xc2 ? 0
                                   : lead < 0xe0 ? 2
                                   : lead < 0xf0 ? 3
                                   : lead < 0xf5 ? 4
                                                 : 0;
        // Keeps the lead's payload bits: for length 3 the mask is 0x7f >> 3 = 0x0f, the low four
        // bits of a 0xe_ lead.
        char32_t code = length == 1 ? lead : lead & (0x7f >> length);
        // A sequence cut off by the end of the input is invalid as a whole.
        bool valid = length != 0 && i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xc0) == 0x80;
            code = code << 6 | (next & 0x3f);
        }
        // Rejects overlong forms (0xe0 0x80 0x80 decodes to 0, below 0x800), values past U+10FFFF
        // and surrogate code points; smallest is indexed only when length is nonzero.
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= smallest[length] && code <= 0x10ffff &&
                (code < 0xd800 || code > 0xdfff);
        // Only the lead byte is consumed on failure, so each bad byte gives its own U+FFFD and the
        // next byte is tried as a lead.
        if (!valid) {
            text.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        // Above the BMP the code point becomes a surrogate pair: U+1F600 leaves 0xF600, giving
        // 0xd83d and then 0xde00.
        if (code >= 0x10000) {
            text.push_back(static_cast<char16_t>(0xd800 + ((code - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xdc00 + ((code - 0x10000) & 0x3ff)));
        } else {
            text.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return text;
}

// A written pair as HexStringToData reads it. Characters outside ASCII read like any other
// character that is neither a digit, a sign nor white space.
std::uint8_t pairByte(char16_t first, char16_t second) {
    // Any non-ASCII unit becomes '?', which HexStringToData reads like every other character that
    // is not a digit, sign or space.
    auto narrow = [](char16_t c) { return c < 0x80 ? static_cast<char>(c) : '?'; };
    return QVStringFormat::HexStringToData(std::string{narrow(first), narrow(second)})[0];
}

}  // namespace

HexPattern::HexPattern(std::string_view utf8) : text_(utf16(utf8)) {
    // The empty text also counts as all digits; an upper-case digit does not, because the text it
    // is compared with holds only lower-case ones.
    isHexDigits_ = true;
    for (char16_t c : text_) {
        isHexDigits_ = isHexDigits_ && isLowerHexDigit(c);
    }
    if (!isHexDigits_) {
        return;
    }
    // Only complete pairs become bytes: "a1b" gives pairBytes_ {0xa1} and lastHalfDigit_ 0xb.
    for (std::size_t i = 0; i + 1 < text_.size(); i += 2) {
        pairBytes_.push_back(
            static_cast<std::uint8_t>(hexDigitValue(text_[i]) << 4 | hexDigitValue(text_[i + 1])));
    }
    if (text_.size() % 2 != 0) {
        lastHalfDigit_ = hexDigitValue(text_.back());
    }
}

char16_t HexText::digitAt(std::size_t byte, int half) const {
    // A written pair takes precedence over the byte, whose stored value is not kept up to date
    // until toBytes.
    if (auto written = writtenPairs_.find(byte); written != writtenPairs_.end()) {
        return written->second[half];
    }
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    // Half 0 is the high nibble: byte 0x3c gives '3' and then 'c'.
    return kDigits[half == 0 ? bytes_[byte] >> 4 : bytes_[byte] & 0x0f];
}

bool HexText::matchesAt(std::size_t at, const HexPattern& pattern) const {
    // Character i falls on byte at + i/2, half i%2; callers keep at + byteSpan() within bytes_.
    for (std::size_t i = 0; i < pattern.text_.size(); ++i) {
        if (digitAt(at + i / 2, static_cast<int>(i % 2)) != pattern.text_[i]) {
            return false;
        }
    }
    return true;
}

bool HexText::touchesWrittenPair(std::size_t at, std::size_t span) const {
    // The first written byte at or after at; the span [at, at + span) touches one only if that
    // byte lies before its end.
    const auto written = writtenPairs_.lower_bound(at);
    return written != writtenPairs_.end() && written->first < at + span;
}

// Occurrences over bytes that hold plain digit pairs: a byte search for the complete pairs,
// then a check of the high digit of the following byte for a last digit without a partner.
std::optional<std::size_t> HexText::findInBytes(const HexPattern& pattern,
                                                std::size_t fromByte) const {
    const std::size_t span = pattern.byteSpan();
    const std::size_t pairs = pattern.pairBytes_.size();
    const std::uint8_t* data = bytes_.data();
    // find has already checked fromByte + span <= size, so this cannot wrap.
    const std::size_t lastStart = bytes_.size() - span;
    for (std::size_t at = fromByte; at <= lastStart; ++at) {
        if (pairs > 0) {
            // The haystack length lastStart - at + pairs lets a hit start no later than lastStart,
            // so a trailing half digit always has its byte.
            const void* hit =
                memmem(data + at, lastStart - at + pairs, pattern.pairBytes_.data(), pairs);
            if (hit == nullptr) {
                return std::nullopt;
            }
            at = static_cast<const std::uint8_t*>(hit) - data;
        }
        // A trailing digit is compared with the high nibble of the byte right after the pairs.
        const bool halfMatches =
            pattern.lastHalfDigit_ < 0 || data[at + pairs] >> 4 == pattern.lastHalfDigit_;
        // A hit over a written pair is left to findOverWrittenPairs, since its bytes do not show
        // the written characters; the loop then resumes one byte later.
        if (halfMatches && !touchesWrittenPair(at, span)) {
            return at;
        }
    }
    return std::nullopt;
}

// Occurrences that overlap a byte holding written characters, compared character by character.
std::optional<std::size_t> HexText::findOverWrittenPairs(const HexPattern& pattern,
                                                         std::size_t fromByte) const {
    const std::size_t span = pattern.byteSpan();
    std::optional<std::size_t> first;
    for (auto written = writtenPairs_.lower_bound(fromByte); written != writtenPairs_.end();
         ++written) {
        const std::size_t byte = written->first;
        // Starts whose span can include this written byte, never below fromByte: a 3-byte span
        // over byte 10 tries 8, 9 and 10.
        const std::size_t lowest = byte >= fromByte + span - 1 ? byte - (span - 1) : fromByte;
        // Written bytes come in rising order, so once the lowest start is not below a hit already
        // found, no later byte can give an earlier one.
        if (first && lowest >= *first) {
            break;
        }
        for (std::size_t at = lowest; at <= byte && at + span <= bytes_.size(); ++at) {
            if (matchesAt(at, pattern)) {
                first = first ? std::min(*first, at) : at;
                break;
            }
        }
    }
    return first;
}

std::optional<std::size_t> HexText::find(const HexPattern& pattern, std::size_t fromByte) const {
    // Only byte-aligned occurrences are taken: in a text search one could also start at the
    // second digit of a byte, and replacing it would rewrite the halves of two bytes.
    const std::size_t span = pattern.byteSpan();
    if (span == 0 || fromByte + span > bytes_.size()) {
        return std::nullopt;
    }
    std::optional<std::size_t> inBytes;
    // A pattern with other characters can only match over written pairs, so it skips the byte
    // search.
    if (pattern.isHexDigits_) {
        inBytes = findInBytes(pattern, fromByte);
    }
    if (writtenPairs_.empty()) {
        return inBytes;
    }
    const auto overWritten = findOverWrittenPairs(pattern, fromByte);
    if (inBytes && overWritten) {
        return std::min(*inBytes, *overWritten);
    }
    return inBytes ? inBytes : overWritten;
}

void HexText::setPair(std::size_t byte, Pair pair) {
    // Two lower-case digits go back into the byte and clear any written entry; anything else,
    // upper-case digits included, is kept in the map.
    if (isLowerHexDigit(pair[0]) && isLowerHexDigit(pair[1])) {
        bytes_[byte] =
            static_cast<std::uint8_t>(hexDigitValue(pair[0]) << 4 | hexDigitValue(pair[1]));
        writtenPairs_.erase(byte);
    } else {
        writtenPairs_[byte] = pair;
    }
}

void HexText::write(std::size_t at, const HexPattern& pattern) {
    const std::u16string& text = pattern.text_;
    // An even-length digit pattern over a text without written pairs is a plain byte copy.
    if (pattern.isHexDigits_ && text.size() % 2 == 0 && writtenPairs_.empty()) {
        std::memcpy(bytes_.data() + at, pattern.pairBytes_.data(), pattern.pairBytes_.size());
        return;
    }
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const std::size_t byte = at + i / 2;
        // An odd last digit keeps its byte's current second character: writing "a1b" over bytes 12
        // 34 56 gives a1 b4 56.
        const char16_t second = i + 1 < text.size() ? text[i + 1] : digitAt(byte, 1);
        setPair(byte, {text[i], second});
    }
}

std::optional<plist::Data> HexText::toBytes() && {
    for (const auto& [byte, pair] : writtenPairs_) {
        if (pair[0] == u' ' || pair[1] == u' ') {
            return std::nullopt;
        }
        // Each written pair is read on its own two characters at a time, so only a dropped space
        // could move characters between bytes.
        bytes_[byte] = pairByte(pair[0], pair[1]);
    }
    // The object is an rvalue being consumed, so its bytes are moved out.
    return std::move(bytes_);
}

}  // namespace qv::patch
