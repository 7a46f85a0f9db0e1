/*
 * Implements the property-list value model. Dictionary keeps its entries in a vector in insertion
 * order, finds keys by linear search, and has typed getters that yield null for a missing key or a
 * value of another type. Value reads numbers leniently, typeName gives readable type names for
 * messages, and leadingInteger parses a leading integer from text, saturating on overflow.
 */
#include "plist/Value.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace qv::plist {

// Built through set, so a repeated key keeps its first position and its last value.
Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) {
        set(e.key, e.value);
    }
}

// Keys are unique because set replaces in place, so the first match is the only one.
const Value* Dictionary::find(std::string_view key) const {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.key == key; });
    return it == entries_.end() ? nullptr : &it->value;
}

// Reuses the const search; the cast is sound because *this is not const here.
Value* Dictionary::find(std::string_view key) {
    return const_cast<Value*>(std::as_const(*this).find(key));
}

// Replacing keeps the key's position; a new key is appended at the end.
void Dictionary::set(std::string key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    // Filled in place: an Entry made first would be moved once more, and destroyed.
    Entry& entry = entries_.emplace_back();
    entry.key = std::move(key);
    entry.value = std::move(value);
}

// Returns whether a key was removed; the remaining entries keep their order.
bool Dictionary::erase(std::string_view key) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.key == key; });
    if (it == entries_.end()) {
        return false;
    }
    entries_.erase(it);
    return true;
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) {
        out.push_back(e.key);
    }
    return out;
}

// A missing key gives null; otherwise the value's own typed accessor decides.
const Dictionary* Dictionary::dict(std::string_view key) const {
    const Value* v = find(key);
    return v ? v->dict() : nullptr;
}
Dictionary* Dictionary::dict(std::string_view key) {
    Value* v = find(key);
    return v ? v->dict() : nullptr;
}
const Array* Dictionary::array(std::string_view key) const {
    const Value* v = find(key);
    return v ? v->array() : nullptr;
}
Array* Dictionary::array(std::string_view key) {
    Value* v = find(key);
    return v ? v->array() : nullptr;
}
const std::string* Dictionary::string(std::string_view key) const {
    const Value* v = find(key);
    return v ? v->string() : nullptr;
}
const Data* Dictionary::data(std::string_view key) const {
    const Value* v = find(key);
    return v ? v->data() : nullptr;
}

// Key order is not part of a dictionary's content.
bool Dictionary::operator==(const Dictionary& other) const {
    // With equal sizes and unique keys on both sides, finding every key of this one in other with
    // an equal value proves equality.
    if (entries_.size() != other.entries_.size()) {
        return false;
    }
    return std::all_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        const Value* o = other.find(e.key);
        return o && *o == e.value;
    });
}

std::int64_t Value::integerValue(std::int64_t fallback) const {
    if (const Integer* i = integer()) {
        return i->asSigned();
    }
    if (const bool* b = boolean()) {
        return *b ? 1 : 0;
    }
    if (const double* r = real()) {
        // NaN becomes 0. Reals at or beyond ±9.2e18, just inside the int64 range, saturate,
        // because casting an out-of-range double to an integer is undefined.
        if (std::isnan(*r)) {
            return 0;
        }
        if (*r >= 9.2e18) {
            return std::numeric_limits<std::int64_t>::max();
        }
        if (*r <= -9.2e18) {
            return std::numeric_limits<std::int64_t>::min();
        }
        return static_cast<std::int64_t>(*r);
    }
    if (const std::string* s = string()) {
        return leadingInteger(*s);
    }
    return fallback;
}

// Names a type with its article for messages; the last return covers a value outside the
// enumerators.
const char* typeName(Value::Type type) {
    switch (type) {
        case Value::Type::None:
            return "nothing";
        case Value::Type::Boolean:
            return "a Boolean";
        case Value::Type::Integer:
            return "an integer";
        case Value::Type::Real:
            return "a real number";
        case Value::Type::String:
            return "a string";
        case Value::Type::Data:
            return "data";
        case Value::Type::Date:
            return "a date";
        case Value::Type::Uid:
            return "a UID";
        case Value::Type::Array:
            return "an array";
        case Value::Type::Dictionary:
            return "a dictionary";
    }
    return "a value of an unknown type";
}

// Skips leading whitespace, reads one optional sign, then digits up to the first non-digit. Text
// with no digits gives 0, so "  -42abc" gives -42 and "abc" gives 0.
std::int64_t leadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The magnitude may reach limit + 1, that is 2^63, so the most negative int64 can be read
    // exactly. The check keeps magnitude * 10 + digit at or below 2^63: 922337203685477580
    // followed by the digit 8 just reaches it.
    constexpr std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // Saturate before the multiplication could wrap the magnitude round.
        if (overflow || magnitude > (limit + 1 - digit) / 10) {
            overflow = true;
            magnitude = limit + 1;
            continue;
        }
        magnitude = magnitude * 10 + digit;
    }
    // Negative text saturates at the minimum, which "-9223372036854775808" also reaches exactly.
    // Positive text above the maximum, including that same digit string, gives the maximum.
    if (negative) {
        return overflow || magnitude > limit ? std::numeric_limits<std::int64_t>::min()
                                             : -static_cast<std::int64_t>(magnitude);
    }
    return magnitude > limit ? std::numeric_limits<std::int64_t>::max()
                             : static_cast<std::int64_t>(magnitude);
}

}  // namespace qv::plist
