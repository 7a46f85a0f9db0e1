#include "plist/Codec.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "platform/Files.h"
#include "platform/Utf8.h"
#include "plist/BinaryWriter.h"
#include "plist/DateText.h"
#include "plist/NestingGuard.h"
#include "plist/XmlWriter.h"

namespace qv::plist {

namespace {

struct NodeFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, NodeFree>;

struct MallocFree {
    void operator()(void* p) const { std::free(p); }
};
using CString = std::unique_ptr<char, MallocFree>;

constexpr std::string_view kBinaryMagic = "bplist00";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool startsWith(const Data& bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

// libplist hands every integer out as unsigned; a node made by plist_new_uint is the signed
// kind, so a value above the signed range is unsigned exactly when the node differs from it.
Integer integerOf(plist_t node) {
    std::uint64_t bits = 0;
    plist_get_uint_val(node, &bits);
    if (bits <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return Integer::fromSigned(static_cast<std::int64_t>(bits));
    }
    Node signedNode(plist_new_uint(bits));
    return plist_compare_node_value(node, signedNode.get()) ? Integer{bits, true}
                                                            : Integer::fromUnsigned(bits);
}

// libplist keeps a date's time whole but hands out its seconds only as a 32-bit number, which
// covers 1933 to 2069; its XML writer, though, writes the whole seconds (rounded toward zero)
// of any year, and the microseconds it hands out are right for any year. So the seconds are
// read from the date's XML text; a text that is no date of the years 1 to 9999 gives NaN,
// refused after reading.
Date dateOf(plist_t node) {
    std::int32_t seconds = 0;
    std::int32_t micros = 0;
    plist_get_date_val(node, &seconds, &micros);
    char* raw = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(node, &raw, &length);
    CString xml(raw);
    const std::string_view text = xml ? std::string_view(xml.get(), length) : std::string_view();
    const auto open = text.find("<date>");
    const auto close = text.find("</date>", open);
    const auto whole = open == std::string_view::npos || close == std::string_view::npos
                           ? std::nullopt
                           : dateSeconds(text.substr(open + 6, close - open - 6));
    if (!whole) {
        return Date{std::numeric_limits<double>::quiet_NaN()};
    }
    const double fraction = static_cast<double>(std::abs(std::int64_t{micros})) / 1e6;
    return Date{*whole < 0 ? *whole - fraction : *whole + fraction};
}

Value valueOf(plist_t node) {
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT:
            return Value(integerOf(node));
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_KEY:
        case PLIST_STRING: {
            std::uint64_t length = 0;
            const char* s = plist_get_string_ptr(node, &length);
            return Value(s ? std::string(s, length) : std::string());
        }
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const auto* p =
                reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &length));
            return Value(p ? Data(p, p + length) : Data());
        }
        case PLIST_DATE:
            return Value(dateOf(node));
        case PLIST_UID: {
            std::uint64_t uid = 0;
            plist_get_uid_val(node, &uid);
            return Value(Uid{uid});
        }
        case PLIST_ARRAY: {
            // Indexed access walks the child list from the start, so iterate instead.
            Array array;
            array.reserve(plist_array_get_size(node));
            plist_array_iter iter = nullptr;
            plist_array_new_iter(node, &iter);
            std::unique_ptr<void, MallocFree> iterOwner(iter);
            for (;;) {
                plist_t item = nullptr;
                plist_array_next_item(node, iter, &item);
                if (!item) {
                    break;
                }
                array.push_back(valueOf(item));
            }
            return Value(std::move(array));
        }
        case PLIST_DICT: {
            Dictionary dict;
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            std::unique_ptr<void, MallocFree> iterOwner(iter);
            for (;;) {
                char* rawKey = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iter, &rawKey, &item);
                CString key(rawKey);
                if (!item) {
                    break;
                }
                dict.set(key ? std::string(key.get()) : std::string(), valueOf(item));
            }
            return Value(std::move(dict));
        }
        case PLIST_NONE:
            break;
    }
    return Value();
}

// libplist passes any bytes through as a string or a key; text that is not UTF-8 could never be
// written back as XML that a parser accepts, so it is refused as it comes in, as is a date whose
// time was lost. The nesting is already bounded by the guard, so the recursion is too.
std::optional<std::string> unreadablePart(const Value& value) {
    if (const std::string* text = value.string()) {
        return isValidUtf8(*text)
                   ? std::nullopt
                   : std::optional<std::string>("a string or key that is not UTF-8 text");
    }
    if (const Date* date = value.date()) {
        return isWritableDate(date->secondsSinceReferenceDate)
                   ? std::nullopt
                   : std::optional<std::string>("a date outside the years 1 to 9999");
    }
    if (const Array* items = value.array()) {
        for (const Value& item : *items) {
            if (auto part = unreadablePart(item)) {
                return part;
            }
        }
    }
    if (const Dictionary* entries = value.dict()) {
        for (const auto& entry : *entries) {
            if (!isValidUtf8(entry.key)) {
                return "a string or key that is not UTF-8 text";
            }
            if (auto part = unreadablePart(entry.value)) {
                return part;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

Result<Value> parse(const Data& input) {
    if (input.empty()) {
        return Error{"the property list is empty"};
    }
    if (input.size() > std::numeric_limits<std::uint32_t>::max()) {
        return Error{"the property list is too large"};
    }
    const bool binary = startsWith(input, kBinaryMagic);
    Data stripped;
    const Data* bytes = &input;
    if (!binary && startsWith(input, kUtf8Bom)) {
        stripped.assign(input.begin() + kUtf8Bom.size(), input.end());
        bytes = &stripped;
    }
    if (auto guard = binary ? checkBinaryNesting(*bytes) : checkXmlNesting(*bytes); !guard) {
        return Error{guard.error()};
    }
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes->data()),
                      static_cast<std::uint32_t>(bytes->size()), &root);
    if (!root) {
        return Error{binary ? "not a valid binary property list (damaged or truncated)"
                            : "not a property list (neither binary nor well-formed XML)"};
    }
    Node owner(root);
    Value value = valueOf(root);
    if (auto part = unreadablePart(value)) {
        return Error{*part};
    }
    return value;
}

namespace {

struct ValueFile {
    Value value;
    Format format;
};

Result<ValueFile> readValueFile(const std::filesystem::path& path) {
    auto bytes = files::readBytes(path, files::kMaxResourceBytes);
    if (!bytes) {
        return Error{bytes.error()};
    }
    auto value = parse(*bytes);
    if (!value) {
        return Error{path.string() + ": " + value.error()};
    }
    return ValueFile{std::move(*value),
                     startsWith(*bytes, kBinaryMagic) ? Format::Binary : Format::Xml};
}

}  // namespace

Result<Value> readFile(const std::filesystem::path& path) {
    auto file = readValueFile(path);
    if (!file) {
        return Error{file.error()};
    }
    return std::move(file->value);
}

Result<DictionaryFile> readDictionaryFile(const std::filesystem::path& path) {
    auto file = readValueFile(path);
    if (!file) {
        return Error{file.error()};
    }
    Dictionary* dict = file->value.dict();
    if (!dict) {
        return Error{path.string() + ": the property list is not a dictionary"};
    }
    return DictionaryFile{std::move(*dict), file->format};
}

Result<Dictionary> readDictionary(const std::filesystem::path& path) {
    auto file = readDictionaryFile(path);
    if (!file) {
        return Error{file.error()};
    }
    return std::move(file->root);
}

Result<Data> serialize(const Value& value, Format format) {
    return format == Format::Binary ? writeBinary(value) : writeXml(value);
}

Status writeFile(const std::filesystem::path& path, const Value& value, Format format,
                 files::Durability durability) {
    auto bytes = serialize(value, format);
    if (!bytes) {
        return Error{path.string() + ": " + bytes.error()};
    }
    return files::writeBytesAtomically(path, *bytes, durability);
}

}  // namespace qv::plist
