#include "plist/XmlReader.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Utf8.h"
#include "plist/DateText.h"
#include "plist/KeyPath.h"
#include "plist/NestingGuard.h"
#include "plist/XmlScalars.h"

// Expat reads the XML (well-formedness, UTF-8, references, line ends); this file gives its
// elements their property-list meaning and says where in the values anything is wrong.
namespace qv::plist {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// XML's white space: space, tab, line feed, carriage return (one test of the character's bit).
inline bool isSpace(char c) {
    constexpr std::uint64_t kSpaces = 1ULL << ' ' | 1ULL << '\t' | 1ULL << '\n' | 1ULL << '\r';
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' && (kSpaces >> u & 1);
}

bool isNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ':' || c == '-' || c == '.' || u >= 0x80;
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

// In the order of how often property lists hold them, for the search of kindOf.
constexpr std::pair<std::string_view, Kind> kKinds[] = {
    {"key", Kind::Key},       {"integer", Kind::Integer}, {"dict", Kind::Dict},
    {"string", Kind::String}, {"array", Kind::Array},     {"true", Kind::True},
    {"false", Kind::False},   {"data", Kind::Data},       {"real", Kind::Real},
    {"date", Kind::Date},     {"plist", Kind::Plist},
};

// Whether an element's name is the given one (a name ends at its NUL, which no kind's name holds).
bool named(const char* name, std::string_view kind) {
    if (name[0] != kind[0]) {
        return false;
    }
    std::size_t i = 1;
    for (; i < kind.size(); ++i) {
        if (name[i] != kind[i]) {
            return false;
        }
    }
    return name[i] == '\0';
}

// The kind of an element by its name (the reader meets one per element, so it looks once).
Kind kindOf(const char* name) {
    for (const auto& [n, k] : kKinds) {
        if (named(name, n)) {
            return k;
        }
    }
    return Kind::Unknown;
}

std::string nameOf(Kind kind) {
    for (const auto& [n, k] : kKinds) {
        if (k == kind) {
            return std::string(n);
        }
    }
    return {};
}

bool isValue(Kind kind) {
    return kind != Kind::Plist && kind != Kind::Key && kind != Kind::Unknown;
}

bool holdsValues(Kind kind) {
    return kind == Kind::Plist || kind == Kind::Dict || kind == Kind::Array;
}

// An element being read. Its values wait on the reader's stacks until it closes, and its text
// in the reader's text buffer (only the innermost element holds text).
struct Open {
    Kind kind;
    // Where its start tag is, for the line of a message.
    std::size_t at;
    // Where its values and keys start on the reader's stacks.
    std::size_t firstItem;
    std::size_t firstKey;
    // A <dict>'s key waiting for its value (the top of the key stack), and where it is.
    bool hasKey = false;
    std::size_t keyAt = 0;
};

// The thread's parser, reset for another text: making a parser costs more than reading a small
// property list. Its hash tables take one salt drawn for the process, where expat would draw
// one from the system for every text. Null when there is no memory for one.
XML_Parser resetParser() {
    thread_local const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
        XML_ParserCreate("UTF-8"), &XML_ParserFree);
    static const unsigned long salt = [] {
        std::random_device random;
        return (static_cast<unsigned long>(random()) << 32 | random()) | 1;
    }();
    if (!parser || !XML_ParserReset(parser.get(), "UTF-8")) {
        return nullptr;
    }
    XML_SetHashSalt(parser.get(), salt);
    return parser.get();
}

class XmlReader {
  public:
    explicit XmlReader(std::string_view text) : text_(text), parser_(resetParser()) {}

    Result<Value> read() {
        if (!parser_) {
            return Error{"out of memory for the XML reader"};
        }
        const std::size_t first = text_.find_first_not_of(" \t\r\n");
        if (first == std::string_view::npos) {
            return Error{text_.empty() ? "not a property list (the text is empty)"
                                       : "not a property list (neither binary nor XML)"};
        }
        if (text_[first] != '<') {
            return Error{"not a property list (neither binary nor XML)"};
        }
        XML_SetUserData(parser_, this);
        XML_SetXmlDeclHandler(parser_, &XmlReader::onDeclaration);
        XML_SetStartDoctypeDeclHandler(parser_, &XmlReader::onDoctype);
        XML_SetEntityDeclHandler(parser_, &XmlReader::onEntityDeclaration);
        XML_SetSkippedEntityHandler(parser_, &XmlReader::onSkippedEntity);
        XML_SetElementHandler(parser_, &XmlReader::onStart, &XmlReader::onEnd);
        XML_SetCharacterDataHandler(parser_, &XmlReader::onText);
        XML_SetStartCdataSectionHandler(parser_, &XmlReader::onCdata);
        if (!parseAll()) {
            return Error{error_ ? *error_ : expatError()};
        }
        if (items_.size() != 1) {
            return Error{"the XML ends before the property list does"};
        }
        return std::move(items_.front());
    }

  private:
    // Feeds the text to expat, in pieces an int can count; false when it stops on an error.
    bool parseAll() {
        std::string_view rest = text_;
        do {
            const std::size_t piece = std::min<std::size_t>(rest.size(), INT_MAX / 2);
            const bool last = piece == rest.size();
            if (XML_Parse(parser_, rest.data(), static_cast<int>(piece), last) != XML_STATUS_OK) {
                return false;
            }
            rest.remove_prefix(piece);
        } while (!rest.empty());
        return true;
    }

    static XmlReader& self(void* data) { return *static_cast<XmlReader*>(data); }

    // Where expat is, as an offset in the text.
    std::size_t offset() const {
        const XML_Index at = XML_GetCurrentByteIndex(parser_);
        return at < 0 ? text_.size() : std::min(static_cast<std::size_t>(at), text_.size());
    }

    std::size_t lineAt(std::size_t at) const {
        return 1 + static_cast<std::size_t>(std::count(
                       text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    }

    // Where the reader is in the values, such as "Kernel → Add[2] → Comment": the keys whose
    // values are open, and the index of each array's open item (or of the item starting).
    std::string where() const {
        std::vector<std::string> parts;
        for (std::size_t i = 0; i < open_.size(); ++i) {
            const Open& o = open_[i];
            const bool inner = i + 1 < open_.size();
            if (o.kind == Kind::Dict && o.hasKey) {
                parts.push_back(clipped(keys_[(inner ? open_[i + 1].firstKey : keys_.size()) - 1]));
            } else if (o.kind == Kind::Array && (inner || starting_)) {
                const std::size_t items = (inner ? open_[i + 1].firstItem : items_.size());
                parts.push_back("[" + std::to_string(items - o.firstItem) + "]");
            }
        }
        return keyPathText(parts);
    }

    // "line N (key path): what"
    std::string located(std::size_t at, const std::string& what) const {
        const std::string path = where();
        return "line " + std::to_string(lineAt(at)) + (path.empty() ? "" : " (" + path + ")") +
               ": " + what;
    }
    void failAt(std::size_t at, const std::string& what) {
        if (!error_) {
            error_ = located(at, what);
        }
        XML_StopParser(parser_, XML_FALSE);
    }
    void fail(const std::string& what) { failAt(offset(), what); }
    bool stopped() const { return error_.has_value(); }

    // ---- what expat refuses, in the words the reader uses ----

    static std::string nameAt(std::string_view text) {
        std::size_t end = 0;
        while (end < text.size() && isNameChar(text[end])) {
            ++end;
        }
        return std::string(text.substr(0, end));
    }

    // What is wrong at a token expat found malformed: a character XML cannot hold, text that is
    // not UTF-8, a stray "&", "--" in a comment; nothing where expat's own words say it.
    std::optional<std::string> badToken(std::size_t offset) const {
        const std::string_view at = text_.substr(offset);
        const std::string_view before = text_.substr(0, offset);
        const std::size_t comment = before.rfind("<!--");
        if (comment != std::string_view::npos &&
            before.find("-->", comment) == std::string_view::npos &&
            text_.find("--", comment + 4) < text_.find("-->", comment + 4)) {
            return "\"--\" inside a comment";
        }
        // Expat stops after the "&" and the name that follow, where the ";" is missing.
        if (const std::size_t amp = before.rfind('&');
            amp != std::string_view::npos &&
            std::all_of(before.begin() + static_cast<std::ptrdiff_t>(amp) + 1, before.end(),
                        [](char c) { return isNameChar(c) || c == '#'; })) {
            return "\"&\" that does not start a reference (write &amp;)";
        }
        if (at.starts_with("]]>")) {
            return "\"]]>\" in text (write ]]&gt;)";
        }
        if (at.empty()) {
            return std::nullopt;
        }
        const auto c = static_cast<unsigned char>(at[0]);
        char name[16];
        if (c < 0x20 && !isSpace(at[0])) {
            std::snprintf(name, sizeof name, "U+%04X", c);
            return std::string("the character ") + name + ", which XML cannot hold";
        }
        if (c >= 0x80) {
            const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (at.size() < length || !isValidUtf8(at.substr(0, length))) {
                return "the text is not UTF-8";
            }
            if (at.starts_with("\xEF\xBF\xBE") || at.starts_with("\xEF\xBF\xBF")) {
                return std::string("the character U+FFF") + (at[2] == '\xBE' ? "E" : "F") +
                       ", which XML cannot hold";
            }
        }
        if (c == '&') {
            return "\"&\" that does not start a reference (write &amp;)";
        }
        return std::nullopt;
    }

    std::string expatError() const {
        const XML_Error code = XML_GetErrorCode(parser_);
        const std::size_t offset = this->offset();
        const std::string_view at = text_.substr(offset);
        const std::string reference(at.substr(0, at.find(';') + 1));
        switch (code) {
            case XML_ERROR_PARTIAL_CHAR:
                return located(offset, "the text is not UTF-8");
            case XML_ERROR_UNCLOSED_TOKEN:
            case XML_ERROR_UNCLOSED_CDATA_SECTION:
                return located(offset, "the XML ends before the property list does");
            case XML_ERROR_INVALID_TOKEN:
                if (auto what = badToken(offset)) {
                    return located(offset, *what);
                }
                break;
            case XML_ERROR_BAD_CHAR_REF:
                return located(offset,
                               "the reference " + reference + " names a character XML cannot hold");
            case XML_ERROR_UNDEFINED_ENTITY:
                return located(offset, "the reference " + reference + " is not one XML knows");
            case XML_ERROR_TAG_MISMATCH:
                // Expat stops at the end tag's name.
                if (!open_.empty()) {
                    return located(offset, "</" + nameAt(at.starts_with("</") ? at.substr(2) : at) +
                                               "> where </" + nameOf(open_.back().kind) +
                                               "> belongs");
                }
                break;
            case XML_ERROR_NO_ELEMENTS:
                if (!open_.empty()) {
                    return located(open_.back().at,
                                   "<" + nameOf(open_.back().kind) + "> is not closed");
                }
                break;
            case XML_ERROR_MISPLACED_XML_PI:
                return located(offset, "an XML declaration that is not at the start of the text");
            case XML_ERROR_XML_DECL:
                return located(offset, "the XML declaration is malformed");
            case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
                return located(offset, "content after the end of the property list");
            case XML_ERROR_DUPLICATE_ATTRIBUTE:
                if (const std::size_t tag = text_.rfind('<', offset);
                    tag != std::string_view::npos) {
                    return located(offset, "the tag <" + nameAt(text_.substr(tag + 1)) +
                                               "> has the attribute " + nameAt(at) + " twice");
                }
                break;
            default:
                break;
        }
        return located(offset, std::string("the XML is malformed: ") + XML_ErrorString(code));
    }

    // ---- the XML declaration and the document type ----

    static void onDeclaration(void* data, const XML_Char*, const XML_Char* encoding, int) {
        if (!encoding) {
            return;
        }
        const std::string_view named(encoding);
        std::string lower(named);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        });
        if (lower != "utf-8") {
            self(data).fail("the XML declaration names the encoding " + std::string(named) +
                            "; a property list is read as UTF-8");
        }
    }

    static void onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                          int hasInternalSubset) {
        if (hasInternalSubset) {
            self(data).fail(
                "the document type declares an internal subset, which a property list does not "
                "have");
        }
    }

    static void onEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int,
                                    const XML_Char*, const XML_Char*, const XML_Char*,
                                    const XML_Char*) {
        self(data).fail(
            "the document type declares an entity, which a property list does not have");
    }

    // A reference to an entity the document type would have to declare (&nbsp;): expat passes
    // it over when there is an external document type, which is never read.
    static void onSkippedEntity(void* data, const XML_Char* name, int) {
        self(data).fail("the reference &" + std::string(name) + "; is not one XML knows");
    }

    // ---- elements ----

    static void onStart(void* data, const XML_Char* name, const XML_Char**) {
        XmlReader& r = self(data);
        if (!r.stopped()) {
            r.starting_ = true;
            r.start(name);
            r.starting_ = false;
        }
    }

    void start(const char* name) {
        const Kind kind = kindOf(name);
        if (open_.empty()) {
            // The driver's own resource files hold a bare value, <dict> most often; the kernel's
            // reader and the platform's take it as they take a <plist> that holds it.
            if (kind == Kind::Unknown || kind == Kind::Key) {
                return fail("not a property list: its root element is <" + std::string(name) +
                            ">, neither <plist> nor a value");
            }
        } else {
            const Open& parent = open_.back();
            switch (parent.kind) {
                case Kind::Dict:
                    if (!parent.hasKey && kind != Kind::Key) {
                        return fail("<" + std::string(name) +
                                    "> in a <dict> where a <key> belongs");
                    }
                    if (parent.hasKey && !isValue(kind)) {
                        return fail("<" + std::string(name) + "> where a value belongs");
                    }
                    break;
                case Kind::Array:
                    if (!isValue(kind)) {
                        return fail("<" + std::string(name) + "> where a value belongs");
                    }
                    break;
                case Kind::Plist:
                    if (items_.size() > parent.firstItem) {
                        return fail("a second value in the <plist>, which holds one");
                    }
                    if (!isValue(kind)) {
                        return fail("<" + std::string(name) + "> where a value belongs");
                    }
                    break;
                default:
                    return fail("<" + std::string(name) + "> inside <" + nameOf(parent.kind) +
                                ">, which holds text only");
            }
        }
        if (isValue(kind)) {
            if (openValues_ > kMaxNesting) {
                error_ = "the property list nests deeper than " + std::to_string(kMaxNesting) +
                         " levels";
                XML_StopParser(parser_, XML_FALSE);
                return;
            }
            ++openValues_;
        }
        if (!holdsValues(kind)) {
            elementText_.clear();
        }
        open_.push_back(Open{kind, offset(), items_.size(), keys_.size()});
    }

    static void onText(void* data, const XML_Char* text, int length) {
        XmlReader& r = self(data);
        if (r.stopped() || r.open_.empty()) {
            return;
        }
        const Kind kind = r.open_.back().kind;
        if (!holdsValues(kind)) {
            r.elementText_.append(text, static_cast<std::size_t>(length));
        } else if (!std::all_of(text, text + length, [](char c) { return isSpace(c); })) {
            r.refuseText(kind);
        }
    }

    [[gnu::cold]] void refuseText(Kind container) {
        fail("text inside <" + nameOf(container) + ">, where only values belong");
    }

    static void onCdata(void* data) {
        XmlReader& r = self(data);
        if (!r.stopped() && !r.open_.empty() && holdsValues(r.open_.back().kind)) {
            r.refuseText(r.open_.back().kind);
        }
    }

    static void onEnd(void* data, const XML_Char*) {
        XmlReader& r = self(data);
        if (!r.stopped()) {
            r.end();
        }
    }

    void end() {
        Open& closed = open_.back();
        if (closed.kind == Kind::Key) {
            const std::size_t at = closed.at;
            open_.pop_back();
            keys_.push_back(std::move(elementText_));
            open_.back().hasKey = true;
            open_.back().keyAt = at;
            return;
        }
        if (closed.kind == Kind::Plist) {
            if (items_.size() == closed.firstItem) {
                return failAt(closed.at, "the <plist> holds no value");
            }
            open_.pop_back();
            return;
        }
        // Read while the element is still open, so that a message names its place.
        if (!closeValue(closed)) {
            return;
        }
        open_.pop_back();
        --openValues_;
        if (!open_.empty()) {
            open_.back().hasKey = false;
        }
    }

    // A closing <dict>'s or <array>'s values, taken off the stacks.
    Dictionary dictionaryOf(const Open& closed) {
        Dictionary dict;
        dict.reserve(keys_.size() - closed.firstKey);
        for (std::size_t k = closed.firstKey, i = closed.firstItem; k < keys_.size(); ++k, ++i) {
            dict.set(std::move(keys_[k]), std::move(items_[i]));
        }
        keys_.resize(closed.firstKey);
        items_.resize(closed.firstItem);
        return dict;
    }
    Array arrayOf(const Open& closed) {
        const auto first = items_.begin() + static_cast<std::ptrdiff_t>(closed.firstItem);
        Array array(std::make_move_iterator(first), std::make_move_iterator(items_.end()));
        items_.erase(first, items_.end());
        return array;
    }

    // Puts the value of an element being closed on the stack; false (and the reader stopped)
    // when its text is not one.
    bool closeValue(Open& closed) {
        const std::string& text = elementText_;
        const auto refuse = [&](const std::string& what) {
            failAt(closed.at, what);
            return false;
        };
        switch (closed.kind) {
            case Kind::Dict:
                if (closed.hasKey) {
                    closed.hasKey = false;
                    failAt(closed.keyAt, "the key " + shown(keys_.back()) + " has no value");
                    return false;
                }
                items_.emplace_back(dictionaryOf(closed));
                return true;
            case Kind::Array:
                items_.emplace_back(arrayOf(closed));
                return true;
            case Kind::True:
            case Kind::False:
                if (!trimmed(text).empty()) {
                    return refuse("<" + nameOf(closed.kind) + "> holds text");
                }
                items_.emplace_back(closed.kind == Kind::True);
                return true;
            case Kind::String:
                items_.emplace_back(std::move(elementText_));
                return true;
            case Kind::Integer:
                if (auto i = integerOf(text)) {
                    items_.emplace_back(*i);
                    return true;
                }
                return refuse("<integer>" + clipped(text) +
                              "</integer> is not an integer of 64 bits");
            case Kind::Real:
                if (auto r = realOf(text)) {
                    items_.emplace_back(*r);
                    return true;
                }
                return refuse("<real>" + clipped(text) + "</real> is not a real number");
            case Kind::Date:
                if (auto seconds = dateSeconds(trimmed(text))) {
                    items_.emplace_back(Date{*seconds});
                    return true;
                }
                return refuse("<date>" + clipped(text) +
                              "</date> is not a date (YYYY-MM-DDTHH:MM:SSZ of the years 1 to "
                              "9999)");
            case Kind::Data:
                if (auto bytes = dataOf(text)) {
                    items_.emplace_back(std::move(*bytes));
                    return true;
                }
                return refuse("<data>" + clipped(text) + "</data> is not base64");
            default:
                return refuse("<" + nameOf(closed.kind) + "> where a value belongs");
        }
    }

    std::string_view text_;
    XML_Parser parser_;
    std::vector<Open> open_;
    // The values and keys of the open <dict>s and <array>s, innermost last; once the text is
    // read, the property list's value alone.
    std::vector<Value> items_;
    std::vector<std::string> keys_;
    // The open key's or scalar value's text.
    std::string elementText_;
    // How many of the open elements are values: the nesting, bounded by kMaxNesting.
    std::size_t openValues_ = 0;
    // Whether an element is starting (its place in an array is then a place of the path).
    bool starting_ = false;
    std::optional<std::string> error_;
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
