#include "plist/XmlReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Utf8.h"
#include "plist/DateText.h"
#include "plist/KeyPath.h"
#include "plist/NestingGuard.h"

namespace qv::plist {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool isNameStart(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || u >= 0x80;
}

bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// Whether XML 1.0 holds the character: tab, line feed, carriage return, U+0020 to U+D7FF,
// U+E000 to U+FFFD and U+10000 up.
bool isXmlChar(std::uint32_t cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// A value's text as an error message shows it: line breaks and tabs as spaces, at most 40
// bytes (never in the middle of a character).
std::string clipped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (out.size() >= 40 && (c & 0xC0) != 0x80) {
            return out + "…";
        }
        out += c == '\n' || c == '\r' || c == '\t' ? ' ' : text[i];
    }
    return out;
}

std::string shown(std::string_view text) {
    return "\"" + clipped(text) + "\"";
}

std::optional<Integer> integerOf(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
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
        if (magnitude > kSignedMax + 1) {
            return std::nullopt;
        }
        return Integer::fromSigned(static_cast<std::int64_t>(0 - magnitude));
    }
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
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                              std::chars_format::general);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return sign * value;
}

// Base64 with white space anywhere, its last group padded with "=".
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
            if (count < 2 || count + padding > 4) {
                return std::nullopt;
            }
            continue;
        }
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
    if (count != 0 && count + padding != 4) {
        return std::nullopt;
    }
    if (count == 2) {
        out.push_back(static_cast<std::uint8_t>(group >> 4));
    } else if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(group >> 10));
        out.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    return out;
}

enum class Kind {
    Plist,
    Dict,
    Key,
    Array,
    String,
    Integer,
    Real,
    True,
    False,
    Date,
    Data,
    Unknown
};

Kind kindOf(std::string_view name) {
    static constexpr std::pair<std::string_view, Kind> kKinds[] = {
        {"plist", Kind::Plist}, {"dict", Kind::Dict},     {"key", Kind::Key},
        {"array", Kind::Array}, {"string", Kind::String}, {"integer", Kind::Integer},
        {"real", Kind::Real},   {"true", Kind::True},     {"false", Kind::False},
        {"date", Kind::Date},   {"data", Kind::Data},
    };
    for (const auto& [n, k] : kKinds) {
        if (n == name) {
            return k;
        }
    }
    return Kind::Unknown;
}

struct Tag {
    std::string name;
    bool empty = false;  // <name/>
    std::size_t at = 0;
};

class XmlReader {
  public:
    explicit XmlReader(std::string_view text) : text_(text) {}

    Result<Value> read() {
        findBadCharacter();
        if (text_.starts_with("<?xml") && text_.size() > 5 && isSpace(text_[5])) {
            if (auto declared = declaration(); !declared) {
                return Error{declared.error()};
            }
        }
        if (auto misc = skipMisc(true); !misc) {
            return Error{misc.error()};
        }
        if (at_ >= text_.size() || text_[at_] != '<') {
            return Error{at_ >= text_.size() && at_ == 0
                             ? std::string("not a property list (the text is empty)")
                             : "not a property list (neither binary nor XML)"};
        }
        auto root = startTag();
        if (!root) {
            return Error{root.error()};
        }
        // The driver's own resource files hold a bare value, <dict> most often; the kernel's
        // reader and the platform's take it as they take a <plist> that holds it.
        const Kind kind = kindOf(root->name);
        if (kind == Kind::Unknown || kind == Kind::Key) {
            return failAt(root->at, "not a property list: its root element is <" + root->name +
                                        ">, neither <plist> nor a value");
        }
        Result<Value> value = kind == Kind::Plist ? plist(*root) : element(*root, kind, 0);
        if (!value) {
            return value;
        }
        if (auto misc = skipMisc(false); !misc) {
            return Error{misc.error()};
        }
        if (at_ < text_.size()) {
            return fail("content after the end of the property list");
        }
        if (badAt_ != std::string_view::npos) {
            return badCharacter();
        }
        return value;
    }

  private:
    std::size_t lineAt(std::size_t at) const {
        return 1 +
               static_cast<std::size_t>(std::count(
                   text_.begin(),
                   text_.begin() + static_cast<std::ptrdiff_t>(std::min(at, text_.size())), '\n'));
    }
    // Where the reader is in the values: the key path, such as "Kernel → Add[2] → Comment".
    std::string where() const { return keyPathText(path_); }
    // "line N (key path): what"; a character XML cannot hold that comes first is the error.
    Error failAt(std::size_t at, const std::string& what) const {
        if (badAt_ < std::max(at, at_)) {
            return badCharacter();
        }
        return located(at, what);
    }
    Error located(std::size_t at, const std::string& what) const {
        const std::string path = where();
        return Error{"line " + std::to_string(lineAt(at)) +
                     (path.empty() ? "" : " (" + path + ")") + ": " + what};
    }
    Error badCharacter() const { return located(badAt_, badWhat_); }
    Error fail(const std::string& what) const { return failAt(at_, what); }
    Error unexpectedEnd() const { return fail("the XML ends before the property list does"); }

    bool startsWith(std::string_view s) const { return text_.substr(at_).starts_with(s); }
    void skipSpace() {
        while (at_ < text_.size() && isSpace(text_[at_])) {
            ++at_;
        }
    }
    bool space() {
        const std::size_t before = at_;
        skipSpace();
        return at_ > before;
    }

    void forbidden(std::size_t at, unsigned cp) {
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", cp);
        badAt_ = at;
        badWhat_ = std::string("the character ") + name + ", which XML cannot hold";
    }

    // Finds the first character that is not UTF-8 or that XML cannot hold; the reader reports
    // it where it reaches it, with the key path of the text that holds it.
    void findBadCharacter() {
        for (std::size_t i = 0; i < text_.size();) {
            const auto c = static_cast<unsigned char>(text_[i]);
            if (c < 0x80) {
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                    return forbidden(i, c);
                }
                ++i;
                continue;
            }
            const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (i + length > text_.size() || !isValidUtf8(text_.substr(i, length))) {
                badAt_ = i;
                badWhat_ = "the text is not UTF-8";
                return;
            }
            // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
            if (c == 0xEF && static_cast<unsigned char>(text_[i + 1]) == 0xBF &&
                (static_cast<unsigned char>(text_[i + 2]) & 0xFE) == 0xBE) {
                return forbidden(i, 0xFF00u | static_cast<unsigned char>(text_[i + 2]) | 0xFEu);
            }
            i += length;
        }
    }

    Result<std::string> name() {
        const std::size_t start = at_;
        if (at_ >= text_.size() || !isNameStart(text_[at_])) {
            return fail("a name is missing or malformed");
        }
        while (at_ < text_.size() && isNameChar(text_[at_])) {
            ++at_;
        }
        return std::string(text_.substr(start, at_ - start));
    }

    // A quoted literal; `allowed` says which characters it may hold.
    template <class Allowed>
    std::optional<std::string_view> literal(Allowed allowed) {
        if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) {
            return std::nullopt;
        }
        const char quote = text_[at_];
        const std::size_t close = text_.find(quote, at_ + 1);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view value = text_.substr(at_ + 1, close - at_ - 1);
        if (!std::all_of(value.begin(), value.end(), allowed)) {
            return std::nullopt;
        }
        at_ = close + 1;
        return value;
    }

    // S? '=' S?
    bool equalsSign() {
        skipSpace();
        if (at_ >= text_.size() || text_[at_] != '=') {
            return false;
        }
        ++at_;
        skipSpace();
        return true;
    }

    // <?xml version="1.x" encoding="UTF-8" standalone="yes|no"?>, the encoding and standalone
    // declarations optional.
    Status declaration() {
        const Error malformed = fail("the XML declaration is malformed");
        at_ = 5;
        auto pseudo = [&](std::string_view attribute,
                          auto allowed) -> std::optional<std::string_view> {
            const std::size_t before = at_;
            if (!space() || !startsWith(attribute)) {
                at_ = before;
                return std::nullopt;
            }
            at_ += attribute.size();
            if (!equalsSign()) {
                return std::nullopt;
            }
            return literal(allowed);
        };
        const auto version =
            pseudo("version", [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
        if (!version || version->size() < 3 || !version->starts_with("1.") ||
            version->find('.', 2) != std::string_view::npos) {
            return malformed;
        }
        const std::size_t beforeEncoding = at_;
        const auto encoding = pseudo("encoding", [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '.' || c == '_' || c == '-';
        });
        if (encoding) {
            if (encoding->empty() || !isNameStart((*encoding)[0]) || (*encoding)[0] == '_') {
                return malformed;
            }
            if (!equalsIgnoringCase(*encoding, "UTF-8")) {
                return failAt(beforeEncoding, "the XML declaration names the encoding " +
                                                  std::string(*encoding) +
                                                  "; a property list is read as UTF-8");
            }
        } else if (at_ != beforeEncoding) {
            return malformed;
        }
        const std::size_t beforeStandalone = at_;
        const auto standalone = pseudo("standalone", [](char c) { return c >= 'a' && c <= 'z'; });
        if (standalone ? (*standalone != "yes" && *standalone != "no") : at_ != beforeStandalone) {
            return malformed;
        }
        skipSpace();
        if (!startsWith("?>")) {
            return malformed;
        }
        at_ += 2;
        return success();
    }

    Status comment() {
        const std::size_t start = at_;
        const std::size_t dashes = text_.find("--", at_ + 4);
        if (dashes == std::string_view::npos) {
            return failAt(start, "a comment is not closed");
        }
        if (dashes + 2 >= text_.size() || text_[dashes + 2] != '>') {
            return failAt(dashes, "\"--\" inside a comment");
        }
        at_ = dashes + 3;
        return success();
    }

    Status processingInstruction() {
        const std::size_t start = at_;
        at_ += 2;
        auto target = name();
        if (!target) {
            return failAt(start, "a processing instruction is malformed");
        }
        if (equalsIgnoringCase(*target, "xml")) {
            return failAt(start, "an XML declaration that is not at the start of the text");
        }
        const std::size_t close = text_.find("?>", at_);
        if (close == std::string_view::npos) {
            return failAt(start, "a processing instruction is not closed");
        }
        if (close != at_ && !isSpace(text_[at_])) {
            return failAt(start, "a processing instruction is malformed");
        }
        at_ = close + 2;
        return success();
    }

    // <!DOCTYPE name>, with a SYSTEM or PUBLIC identifier or none; an internal subset is refused.
    Status doctype() {
        const std::size_t start = at_;
        const Error malformed = failAt(start, "the document type declaration is malformed");
        at_ += 9;
        if (!space() || !name()) {
            return malformed;
        }
        const auto anyChar = [](char) { return true; };
        const auto publicChar = [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   std::string_view(" \r\n-'()+,./:=?;!*#@$_%").find(c) != std::string_view::npos;
        };
        const std::size_t beforeId = at_;
        if (space() && (startsWith("SYSTEM") || startsWith("PUBLIC"))) {
            const bool isPublic = startsWith("PUBLIC");
            at_ += 6;
            if (!space()) {
                return malformed;
            }
            if (isPublic && (!literal(publicChar) || !space())) {
                return malformed;
            }
            if (!literal(anyChar)) {
                return malformed;
            }
        } else {
            at_ = beforeId;
        }
        skipSpace();
        if (startsWith("[")) {
            return failAt(start,
                          "the document type declares an internal subset, which a property list "
                          "does not have");
        }
        if (!startsWith(">")) {
            return malformed;
        }
        ++at_;
        return success();
    }

    // White space, comments and processing instructions; in the prolog (before the root
    // element) one document type declaration too.
    Status skipMisc(bool prolog) {
        bool sawDoctype = false;
        for (;;) {
            skipSpace();
            if (startsWith("<!--")) {
                if (auto s = comment(); !s) {
                    return s;
                }
            } else if (startsWith("<?")) {
                if (auto s = processingInstruction(); !s) {
                    return s;
                }
            } else if (prolog && !sawDoctype && startsWith("<!DOCTYPE")) {
                if (auto s = doctype(); !s) {
                    return s;
                }
                sawDoctype = true;
            } else if (startsWith("<!")) {
                return fail("a declaration that is malformed or out of place");
            } else {
                return success();
            }
        }
    }

    // An attribute value: no "<", every "&" a reference.
    Status attributeValue() {
        if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) {
            return fail("an attribute value is not quoted");
        }
        const char quote = text_[at_++];
        std::string ignored;
        while (at_ < text_.size() && text_[at_] != quote) {
            if (text_[at_] == '<') {
                return fail("\"<\" in an attribute value");
            }
            if (text_[at_] == '&') {
                if (auto r = reference(ignored); !r) {
                    return r;
                }
            } else {
                ++at_;
            }
        }
        if (at_ >= text_.size()) {
            return unexpectedEnd();
        }
        ++at_;
        return success();
    }

    // A start tag at at_ ("<"), with its attributes, which a property list does not read.
    Result<Tag> startTag() {
        Tag tag;
        tag.at = at_;
        ++at_;
        auto tagName = name();
        if (!tagName) {
            return failAt(tag.at, "a tag is malformed");
        }
        tag.name = std::move(*tagName);
        std::vector<std::string> attributes;
        for (;;) {
            const bool spaced = space();
            if (startsWith("/>")) {
                at_ += 2;
                tag.empty = true;
                return tag;
            }
            if (startsWith(">")) {
                ++at_;
                return tag;
            }
            if (at_ >= text_.size()) {
                return unexpectedEnd();
            }
            if (!spaced) {
                return failAt(tag.at, "the tag <" + tag.name + "> is malformed");
            }
            auto attribute = name();
            if (!attribute) {
                return failAt(tag.at, "the tag <" + tag.name + "> is malformed");
            }
            if (std::find(attributes.begin(), attributes.end(), *attribute) != attributes.end()) {
                return failAt(tag.at, "the tag <" + tag.name + "> has the attribute " + *attribute +
                                          " twice");
            }
            attributes.push_back(*attribute);
            if (!equalsSign()) {
                return failAt(tag.at, "the tag <" + tag.name + "> is malformed");
            }
            if (auto value = attributeValue(); !value) {
                return Error{value.error()};
            }
        }
    }

    Status endTag(const Tag& open) {
        if (at_ >= text_.size()) {
            return failAt(open.at, "<" + open.name + "> is not closed");
        }
        const std::size_t start = at_;
        at_ += 2;
        auto closing = name();
        if (!closing) {
            return failAt(start, "an end tag is malformed");
        }
        skipSpace();
        if (!startsWith(">")) {
            return failAt(start, "the end tag </" + *closing + "> is malformed");
        }
        ++at_;
        if (*closing != open.name) {
            return failAt(start, "</" + *closing + "> where </" + open.name + "> belongs");
        }
        return success();
    }

    // A reference at at_ ("&"), appended to out.
    Status reference(std::string& out) {
        const std::size_t start = at_;
        const std::size_t semicolon = text_.find(';', at_);
        if (semicolon == std::string_view::npos || semicolon - at_ > 32) {
            return failAt(start, "\"&\" that does not start a reference (write &amp;)");
        }
        const std::string_view body = text_.substr(at_ + 1, semicolon - at_ - 1);
        at_ = semicolon + 1;
        static constexpr std::pair<std::string_view, char> kNamed[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& [entity, c] : kNamed) {
            if (body == entity) {
                out += c;
                return success();
            }
        }
        if (body.size() >= 2 && body[0] == '#') {
            const bool hex = body[1] == 'x';
            const std::string_view digits = body.substr(hex ? 2 : 1);
            std::uint32_t cp = 0;
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size() &&
                std::all_of(digits.begin(), digits.end(),
                            [](char c) { return c != '+' && c != '-'; })) {
                if (!isXmlChar(cp)) {
                    return failAt(start, "the reference &" + std::string(body) +
                                             "; names a character XML cannot hold");
                }
                appendUtf8(out, cp);
                return success();
            }
        }
        return failAt(start, "the reference &" + std::string(body) + "; is not one XML knows");
    }

    // The text of an element up to its end tag: characters, references, CDATA sections;
    // comments and processing instructions are skipped. Line breaks become line feeds.
    Result<std::string> textContent(const Tag& open) {
        std::string out;
        if (open.empty) {
            return out;
        }
        for (;;) {
            if (at_ >= text_.size()) {
                return failAt(open.at, "<" + open.name + "> is not closed");
            }
            const char c = text_[at_];
            if (c == '<') {
                if (startsWith("</")) {
                    if (auto closed = endTag(open); !closed) {
                        return Error{closed.error()};
                    }
                    return out;
                }
                if (startsWith("<!--")) {
                    if (auto s = comment(); !s) {
                        return Error{s.error()};
                    }
                } else if (startsWith("<?")) {
                    if (auto s = processingInstruction(); !s) {
                        return Error{s.error()};
                    }
                } else if (startsWith("<![CDATA[")) {
                    const std::size_t close = text_.find("]]>", at_ + 9);
                    if (close == std::string_view::npos) {
                        return fail("a CDATA section is not closed");
                    }
                    if (badAt_ < close) {
                        return badCharacter();
                    }
                    appendText(out, text_.substr(at_ + 9, close - at_ - 9));
                    at_ = close + 3;
                } else {
                    auto inner = startTag();
                    return failAt(inner ? inner->at : at_, inner ? "<" + inner->name +
                                                                       "> inside <" + open.name +
                                                                       ">, which holds text only"
                                                                 : inner.error());
                }
            } else if (c == '&') {
                if (auto r = reference(out); !r) {
                    return Error{r.error()};
                }
            } else {
                const std::size_t next = text_.find_first_of("<&", at_);
                const std::string_view run = text_.substr(
                    at_, next == std::string_view::npos ? text_.size() - at_ : next - at_);
                if (badAt_ < at_ + run.size()) {
                    return badCharacter();
                }
                if (const std::size_t bad = run.find("]]>"); bad != std::string_view::npos) {
                    return failAt(at_ + bad, "\"]]>\" in text (write ]]&gt;)");
                }
                appendText(out, run);
                at_ += run.size();
            }
        }
    }

    static void appendText(std::string& out, std::string_view run) {
        for (std::size_t i = 0; i < run.size(); ++i) {
            if (run[i] == '\r') {
                out += '\n';
                if (i + 1 < run.size() && run[i + 1] == '\n') {
                    ++i;
                }
            } else {
                out += run[i];
            }
        }
    }

    // Skips white space, comments and processing instructions between values, up to the next
    // start or end tag; text there is refused.
    Status betweenValues(const Tag& open) {
        for (;;) {
            skipSpace();
            if (at_ >= text_.size()) {
                return failAt(open.at, "<" + open.name + "> is not closed");
            }
            if (startsWith("<!--")) {
                if (auto s = comment(); !s) {
                    return s;
                }
            } else if (startsWith("<?")) {
                if (auto s = processingInstruction(); !s) {
                    return s;
                }
            } else if (text_[at_] != '<' || startsWith("<!")) {
                return fail("text inside <" + open.name + ">, where only values belong");
            } else {
                return success();
            }
        }
    }

    Result<Value> plist(const Tag& open) {
        if (open.empty) {
            return failAt(open.at, "the <plist> holds no value");
        }
        if (auto s = betweenValues(open); !s) {
            return Error{s.error()};
        }
        if (startsWith("</")) {
            return failAt(open.at, "the <plist> holds no value");
        }
        auto value = valueElement(0);
        if (!value) {
            return value;
        }
        if (auto s = betweenValues(open); !s) {
            return Error{s.error()};
        }
        if (!startsWith("</")) {
            return fail("a second value in the <plist>, which holds one");
        }
        if (auto s = endTag(open); !s) {
            return Error{s.error()};
        }
        return value;
    }

    // The value whose start tag is at at_.
    Result<Value> valueElement(std::size_t depth) {
        auto tag = startTag();
        if (!tag) {
            return Error{tag.error()};
        }
        const Kind kind = kindOf(tag->name);
        if (kind == Kind::Unknown || kind == Kind::Plist || kind == Kind::Key) {
            return failAt(tag->at, "<" + tag->name + "> where a value belongs");
        }
        return element(*tag, kind, depth);
    }

    Result<Value> element(const Tag& tag, Kind kind, std::size_t depth) {
        if (depth > kMaxNesting) {
            return Error{"the property list nests deeper than " + std::to_string(kMaxNesting) +
                         " levels"};
        }
        switch (kind) {
            case Kind::Dict:
                return dictionary(tag, depth);
            case Kind::Array:
                return array(tag, depth);
            case Kind::True:
            case Kind::False: {
                auto content = textContent(tag);
                if (!content) {
                    return Error{content.error()};
                }
                if (!trimmed(*content).empty()) {
                    return failAt(tag.at, "<" + tag.name + "> holds text");
                }
                return Value(kind == Kind::True);
            }
            default:
                break;
        }
        auto content = textContent(tag);
        if (!content) {
            return Error{content.error()};
        }
        switch (kind) {
            case Kind::String:
                return Value(std::move(*content));
            case Kind::Integer:
                if (auto i = integerOf(*content)) {
                    return Value(*i);
                }
                return failAt(tag.at, "<integer>" + clipped(*content) +
                                          "</integer> is not an integer of 64 bits");
            case Kind::Real:
                if (auto r = realOf(*content)) {
                    return Value(*r);
                }
                return failAt(tag.at,
                              "<real>" + clipped(*content) + "</real> is not a real number");
            case Kind::Date:
                if (auto seconds = dateSeconds(trimmed(*content))) {
                    return Value(Date{*seconds});
                }
                return failAt(tag.at, "<date>" + clipped(*content) +
                                          "</date> is not a date (YYYY-MM-DDTHH:MM:SSZ of the "
                                          "years 1 to 9999)");
            case Kind::Data:
                if (auto bytes = dataOf(*content)) {
                    return Value(std::move(*bytes));
                }
                return failAt(tag.at, "<data>" + clipped(*content) + "</data> is not base64");
            default:
                return failAt(tag.at, "<" + tag.name + "> where a value belongs");
        }
    }

    Result<Value> array(const Tag& open, std::size_t depth) {
        Array items;
        if (open.empty) {
            return Value(std::move(items));
        }
        for (;;) {
            if (auto s = betweenValues(open); !s) {
                return Error{s.error()};
            }
            if (startsWith("</")) {
                if (auto s = endTag(open); !s) {
                    return Error{s.error()};
                }
                return Value(std::move(items));
            }
            path_.push_back("[" + std::to_string(items.size()) + "]");
            auto item = valueElement(depth + 1);
            if (!item) {
                return item;
            }
            path_.pop_back();
            items.push_back(std::move(*item));
        }
    }

    Result<Value> dictionary(const Tag& open, std::size_t depth) {
        Dictionary entries;
        if (open.empty) {
            return Value(std::move(entries));
        }
        for (;;) {
            if (auto s = betweenValues(open); !s) {
                return Error{s.error()};
            }
            if (startsWith("</")) {
                if (auto s = endTag(open); !s) {
                    return Error{s.error()};
                }
                return Value(std::move(entries));
            }
            auto keyTag = startTag();
            if (!keyTag) {
                return Error{keyTag.error()};
            }
            if (keyTag->name != "key") {
                return failAt(keyTag->at,
                              "<" + keyTag->name + "> in a <dict> where a <key> belongs");
            }
            auto key = textContent(*keyTag);
            if (!key) {
                return Error{key.error()};
            }
            path_.push_back(clipped(*key));
            if (auto s = betweenValues(open); !s) {
                return Error{s.error()};
            }
            if (startsWith("</")) {
                path_.pop_back();
                return failAt(keyTag->at, "the key " + shown(*key) + " has no value");
            }
            auto item = valueElement(depth + 1);
            if (!item) {
                return item;
            }
            path_.pop_back();
            entries.set(std::move(*key), std::move(*item));
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    // The first character that is not UTF-8 or that XML cannot hold, and what it is.
    std::size_t badAt_ = std::string_view::npos;
    std::string badWhat_;
    std::vector<std::string> path_;
};

}  // namespace

Result<Value> readXml(const Data& bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with(kUtf8Bom)) {
        text.remove_prefix(kUtf8Bom.size());
    }
    return XmlReader(text).read();
}

}  // namespace qv::plist
