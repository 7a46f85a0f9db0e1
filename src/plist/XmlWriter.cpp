/*
 * Serializes a property-list value tree to XML property-list text in UTF-8, and refuses any value
 * that format cannot hold with an error naming where the value sits. writeXml makes a fresh
 * XmlWriter. Its write sets the buffer to the fixed header, lets put walk the tree recursively
 * through putArray, putDictionary and putData, then appends the footer. Containers push a segment
 * onto the shared key path before each child and pop it after, so an error raised deeper names the
 * full path. Integers, reals and data are written in forms the scalar readers in this program
 * accept.
 */
#include "plist/XmlWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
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

constexpr std::string_view kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";
constexpr std::string_view kFooter = "</plist>\n";
// This is the number of base64 digits per output line; dataOf skips the line breaks and tabs
// between them.
constexpr std::size_t kBase64Line = 68;

// The character XML 1.0 cannot hold that text starts with at `at`, as "U+XXXX"; nothing when
// the character there is one it can.
std::optional<std::string> forbiddenCharacterAt(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    char name[16];
    // Only bytes below 0x20 and the encodings of U+FFFE and U+FFFF are checked. The text has
    // already passed the UTF-8 check, so 0xEF here is always a lead byte. For example, byte 0x01
    // becomes "U+0001".
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
        std::snprintf(name, sizeof name, "U+%04X", c);
        return std::string(name);
    }
    // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
    if (c == 0xEF && text.size() - at >= 3 && static_cast<unsigned char>(text[at + 1]) == 0xBF &&
        (static_cast<unsigned char>(text[at + 2]) & 0xFE) == 0xBE) {
        // The mask 0xFE makes the third byte match both BE and BF; the low bit then tells the two
        // apart.
        return static_cast<unsigned char>(text[at + 2]) == 0xBE ? "U+FFFE" : "U+FFFF";
    }
    return std::nullopt;
}

// A key as an error message shows it: characters that cannot be shown become '?'.
std::string shownKey(std::string_view key) {
    std::string shown;
    for (char c : key) {
        // Control bytes would break the one-line error message, so they are shown as '?'. Other
        // bytes, multi-byte UTF-8 included, pass through.
        shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
    return shown;
}

std::string base64(const Data& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        if (n > 1) {
            group |= std::uint32_t{bytes[i + 1]} << 8;
        }
        if (n > 2) {
            group |= bytes[i + 2];
        }
        for (std::size_t k = 0; k < 4; ++k) {
            // A group of n bytes yields n + 1 digits and pads the rest with '='. The one byte 77
            // ('M') gives 19 and 16, written "TQ==", which dataOf reads back as 77.
            out += k <= n ? kDigits[(group >> (18 - 6 * k)) & 0x3F] : '=';
        }
    }
    return out;
}

std::string realText(double r) {
    if (std::isnan(r)) {
        return "nan";
    }
    if (std::isinf(r)) {
        // Infinities and NaN are written as words rather than digits; realOf reads these back in
        // any letter case.
        return r > 0 ? "+infinity" : "-infinity";
    }
    char text[32];
    // Without a format, to_chars writes the shortest text that reads back to the same double, such
    // as "0.1" or "1e+300"; 32 characters hold the longest such form.
    const auto [end, error] = std::to_chars(text, text + sizeof text, r);
    return std::string(text, end);
}

class XmlWriter {
  public:
    Result<Data> write(const Value& root) {
        // Assigning the header clears anything a previous call left in the buffer.
        out_ = kHeader;
        if (auto written = put(root, 0); !written) {
            // On failure the partly built text is dropped and only the error is returned.
            return Error{written.error()};
        }
        out_ += kFooter;
        return Data(out_.begin(), out_.end());
    }

  private:
    // Where the value being written is: its key path, or "the top level".
    std::string where() const {
        const std::string path = keyPathText(path_);
        return path.empty() ? "the top level" : path;
    }

    Status refuse(const std::string& what) const { return Error{where() + " " + what}; }

    // The text, escaped for XML, or the reason XML cannot hold it (`what` says whose text it
    // is).
    Result<std::string> escaped(std::string_view text, const std::string& what) const {
        if (!isValidUtf8(text)) {
            return Error{where() + ": " + what +
                         " is not UTF-8 text, which an XML property list "
                         "cannot hold"};
        }
        std::string out;
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (auto forbidden = forbiddenCharacterAt(text, i)) {
                return Error{where() + ": " + what + " holds the character " + *forbidden +
                             ", which an XML property list cannot hold (a binary one can)"};
            }
            // Only element content is escaped, never attribute values, so quotes stay as they are.
            // A carriage return is written as a reference because XML readers turn a raw one into
            // a line feed.
            switch (text[i]) {
                case '&':
                    out += "&amp;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                case '\r':
                    out += "&#13;";
                    break;
                default:
                    out += text[i];
            }
        }
        return out;
    }

    void line(std::size_t depth, std::string_view text) {
        out_.append(depth, '\t');
        out_ += text;
        out_ += '\n';
    }

    void putElement(std::size_t depth, const char* element, std::string_view text) {
        out_.append(depth, '\t');
        out_ += '<';
        out_ += element;
        out_ += '>';
        out_ += text;
        out_ += "</";
        out_ += element;
        out_ += ">\n";
    }

    void putData(std::size_t depth, const Data& bytes) {
        line(depth, "<data>");
        const std::string digits = base64(bytes);
        for (std::size_t i = 0; i < digits.size(); i += kBase64Line) {
            line(depth, std::string_view(digits).substr(i, kBase64Line));
        }
        line(depth, "</data>");
    }

    Status putArray(std::size_t depth, const Array& items) {
        if (items.empty()) {
            line(depth, "<array/>");
            return success();
        }
        line(depth, "<array>");
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The segment is popped before the status is checked, so the path stays balanced. The
            // error message was already built inside put and keeps the full path.
            path_.push_back("[" + std::to_string(i) + "]");
            Status written = put(items[i], depth + 1);
            path_.pop_back();
            if (!written) {
                return written;
            }
        }
        line(depth, "</array>");
        return success();
    }

    Status putDictionary(std::size_t depth, const Dictionary& entries) {
        if (entries.empty()) {
            line(depth, "<dict/>");
            return success();
        }
        line(depth, "<dict>");
        for (const auto& entry : entries) {
            // Keys are escaped under the same rules as string text; the message names the key with
            // control bytes shown as '?'.
            auto key = escaped(entry.key, "the key \"" + shownKey(entry.key) + "\"");
            if (!key) {
                return Error{key.error()};
            }
            putElement(depth + 1, "key", *key);
            path_.push_back(shownKey(entry.key));
            Status written = put(entry.value, depth + 1);
            path_.pop_back();
            if (!written) {
                return written;
            }
        }
        line(depth, "</dict>");
        return success();
    }

    Status put(const Value& value, std::size_t depth) {
        // Depth counts elements from 0 at the root. The check comes before any output, so a value
        // that is too deep is refused before anything of it is written.
        if (depth > kMaxNesting) {
            return refuse("nests deeper than " + std::to_string(kMaxNesting) + " levels");
        }
        switch (value.type()) {
            case Value::Type::None:
                return refuse("is an empty value, which a property list cannot hold");
            case Value::Type::Boolean:
                line(depth, *value.boolean() ? "<true/>" : "<false/>");
                return success();
            case Value::Type::Integer: {
                const Integer i = *value.integer();
                putElement(
                    depth, "integer",
                    i.isSigned ? std::to_string(i.asSigned()) : std::to_string(i.asUnsigned()));
                return success();
            }
            case Value::Type::Real:
                putElement(depth, "real", realText(*value.real()));
                return success();
            case Value::Type::String: {
                auto text = escaped(*value.string(), "the text");
                if (!text) {
                    return Error{text.error()};
                }
                putElement(depth, "string", *text);
                return success();
            }
            case Value::Type::Data:
                putData(depth, *value.data());
                return success();
            case Value::Type::Date: {
                auto text = dateText(value.date()->secondsSinceReferenceDate);
                if (!text) {
                    return refuse("holds a date outside the years 1 to 9999");
                }
                putElement(depth, "date", *text);
                return success();
            }
            case Value::Type::Uid:
                // XML has no UID element, so a UID is written as a one-entry dictionary keyed
                // "CF$UID" that holds its value, at the same depth as the UID itself.
                return putDictionary(depth, Dictionary{{"CF$UID", value.uid()->value}});
            case Value::Type::Array:
                return putArray(depth, *value.array());
            case Value::Type::Dictionary:
                return putDictionary(depth, *value.dict());
        }
        // This is reached only for a type value outside the enumerators handled above.
        return refuse("holds a value of an unknown type");
    }

    std::vector<std::string> path_;
    std::string out_;
};

}  // namespace

Result<Data> writeXml(const Value& root) {
    return XmlWriter().write(root);
}

}  // namespace qv::plist
