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
#include "plist/NestingGuard.h"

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

// libplist gives a date as whole seconds (truncated toward zero) plus the magnitude of the
// microseconds.
Date dateOf(plist_t node) {
    std::int32_t seconds = 0;
    std::int32_t micros = 0;
    plist_get_date_val(node, &seconds, &micros);
    const double fraction = static_cast<double>(std::abs(std::int64_t{micros})) / 1e6;
    return Date{seconds < 0 ? seconds - fraction : seconds + fraction};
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

Result<Node> nodeOf(const Value& value, std::size_t depth);

// plist_new_uint makes the signed kind of node; libplist makes the unsigned kind only when it
// parses a number above the signed range, so that is how such a node is made.
Result<Node> unsignedNode(std::uint64_t bits) {
    const std::string xml = "<plist><integer>" + std::to_string(bits) + "</integer></plist>";
    plist_t node = nullptr;
    plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &node);
    if (!node) {
        return Error{"libplist could not make the integer " + std::to_string(bits)};
    }
    return Node(node);
}

Result<Node> dateNode(const Date& date) {
    const double t = date.secondsSinceReferenceDate;
    if (!isHoldableDate(t)) {
        return Error{"a date is outside the range a property list can hold here"};
    }
    auto seconds = static_cast<std::int32_t>(t);
    auto micros = static_cast<std::int32_t>(std::lround((t - seconds) * 1e6));
    return Node(plist_new_date(seconds, micros));
}

Result<Node> stringNode(const std::string& s) {
    if (s.find('\0') != std::string::npos) {
        return Error{"a string holds a NUL character, which a property list cannot"};
    }
    if (!isValidUtf8(s)) {
        return Error{"a string is not UTF-8 text, which an XML property list cannot hold"};
    }
    return Node(plist_new_string(s.c_str()));
}

Result<Node> arrayNode(const Array& array, std::size_t depth) {
    Node node(plist_new_array());
    for (const Value& item : array) {
        auto child = nodeOf(item, depth + 1);
        if (!child) {
            return child;
        }
        plist_array_append_item(node.get(), child->release());
    }
    return node;
}

Result<Node> dictionaryNode(const Dictionary& dict, std::size_t depth) {
    Node node(plist_new_dict());
    for (const auto& entry : dict) {
        if (entry.key.find('\0') != std::string::npos) {
            return Error{"a dictionary key holds a NUL character, which a property list cannot"};
        }
        if (!isValidUtf8(entry.key)) {
            return Error{
                "a dictionary key is not UTF-8 text, which an XML property list cannot "
                "hold"};
        }
        auto child = nodeOf(entry.value, depth + 1);
        if (!child) {
            return child;
        }
        plist_dict_set_item(node.get(), entry.key.c_str(), child->release());
    }
    return node;
}

Result<Node> nodeOf(const Value& value, std::size_t depth) {
    if (depth > kMaxNesting) {
        return Error{"the value nests deeper than " + std::to_string(kMaxNesting) + " levels"};
    }
    switch (value.type()) {
        case Value::Type::None:
            return Error{"an empty value cannot be written to a property list"};
        case Value::Type::Boolean:
            return Node(plist_new_bool(*value.boolean() ? 1 : 0));
        case Value::Type::Integer: {
            const Integer i = *value.integer();
            if (!i.isSigned && i.asSigned() < 0) {
                return unsignedNode(i.bits);
            }
            return Node(plist_new_uint(i.bits));
        }
        case Value::Type::Real:
            return Node(plist_new_real(*value.real()));
        case Value::Type::String:
            return stringNode(*value.string());
        case Value::Type::Data: {
            const Data& d = *value.data();
            return Node(plist_new_data(reinterpret_cast<const char*>(d.data()), d.size()));
        }
        case Value::Type::Date:
            return dateNode(*value.date());
        case Value::Type::Uid:
            return Node(plist_new_uid(value.uid()->value));
        case Value::Type::Array:
            return arrayNode(*value.array(), depth);
        case Value::Type::Dictionary:
            return dictionaryNode(*value.dict(), depth);
    }
    return Error{"unknown value type"};
}

// libplist passes any bytes through as a string or a key; text that is not UTF-8 could never be
// written back as XML that a parser accepts, so it is refused as it comes in. The nesting is
// already bounded by the guard, so the recursion is too.
bool holdsOnlyUtf8(const Value& value) {
    if (const std::string* text = value.string()) {
        return isValidUtf8(*text);
    }
    if (const Array* items = value.array()) {
        return std::all_of(items->begin(), items->end(), holdsOnlyUtf8);
    }
    if (const Dictionary* entries = value.dict()) {
        return std::all_of(entries->begin(), entries->end(), [](const auto& entry) {
            return isValidUtf8(entry.key) && holdsOnlyUtf8(entry.value);
        });
    }
    return true;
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
    if (!holdsOnlyUtf8(value)) {
        return Error{"a string or key that is not UTF-8 text"};
    }
    return value;
}

Result<Value> readFile(const std::filesystem::path& path) {
    auto bytes = files::readBytes(path, files::kMaxResourceBytes);
    if (!bytes) {
        return Error{bytes.error()};
    }
    auto value = parse(*bytes);
    if (!value) {
        return Error{path.string() + ": " + value.error()};
    }
    return value;
}

Result<Dictionary> readDictionary(const std::filesystem::path& path) {
    auto value = readFile(path);
    if (!value) {
        return Error{value.error()};
    }
    if (Dictionary* dict = value->dict()) {
        return std::move(*dict);
    }
    return Error{path.string() + ": the property list is not a dictionary"};
}

Result<Data> serialize(const Value& value, Format format) {
    if (format == Format::Binary) {
        return writeBinary(value);
    }
    auto node = nodeOf(value, 0);
    if (!node) {
        return Error{node.error()};
    }
    char* raw = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(node->get(), &raw, &length);
    CString out(raw);
    if (!out) {
        return Error{"libplist could not write the property list"};
    }
    const auto* p = reinterpret_cast<const std::uint8_t*>(out.get());
    return Data(p, p + length);
}

Status writeFile(const std::filesystem::path& path, const Value& value, Format format) {
    auto bytes = serialize(value, format);
    if (!bytes) {
        return Error{path.string() + ": " + bytes.error()};
    }
    return files::writeBytesAtomically(path, *bytes);
}

}  // namespace qv::plist
