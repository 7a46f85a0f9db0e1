#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Bytes.h"
namespace qv::plist {

class Value;

using Data = Bytes;
using Array = std::vector<Value>;

// A property-list integer: 64 bits that are read as signed unless the value needs the full
// unsigned range (a binary property list writes such a value in 16 bytes).
struct Integer {
    std::uint64_t bits = 0;
    bool isSigned = true;

    static Integer fromSigned(std::int64_t v) { return {static_cast<std::uint64_t>(v), true}; }
    static Integer fromUnsigned(std::uint64_t v) { return {v, false}; }
    std::int64_t asSigned() const { return static_cast<std::int64_t>(bits); }
    std::uint64_t asUnsigned() const { return bits; }
    bool operator==(const Integer& o) const {
        return bits == o.bits && (isSigned == o.isSigned || static_cast<std::int64_t>(bits) >= 0);
    }
};

// Seconds since 2001-01-01 00:00:00 UTC, as property lists count time.
struct Date {
    double secondsSinceReferenceDate = 0;
    bool operator==(const Date&) const = default;
};

// A keyed-archive object reference.
struct Uid {
    std::uint64_t value = 0;
    bool operator==(const Uid&) const = default;
};

// String-keyed dictionary that keeps its keys in insertion order. Setting an existing key
// replaces its value in place.
class Dictionary {
  public:
    struct Entry;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries);
    Dictionary(const Dictionary&);
    Dictionary(Dictionary&&) noexcept;
    Dictionary& operator=(const Dictionary&);
    Dictionary& operator=(Dictionary&&) noexcept;
    ~Dictionary();

    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    void set(std::string key, Value value);
    void reserve(std::size_t entries);
    bool erase(std::string_view key);
    void clear();

    std::size_t size() const;
    bool empty() const;
    std::vector<std::string> keys() const;

    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;
    std::vector<Entry>::iterator begin();
    std::vector<Entry>::iterator end();

    // Typed lookups: nullptr when the key is missing or holds another type.
    const Dictionary* dict(std::string_view key) const;
    Dictionary* dict(std::string_view key);
    const Array* array(std::string_view key) const;
    Array* array(std::string_view key);
    const std::string* string(std::string_view key) const;
    const Data* data(std::string_view key) const;

    bool operator==(const Dictionary& other) const;

  private:
    std::vector<Entry> entries_;
};

class Value {
  public:
    enum class Type { None, Boolean, Integer, Real, String, Data, Date, Uid, Array, Dictionary };

    Value() = default;
    Value(bool v) : v_(v) {}
    Value(int v) : v_(Integer::fromSigned(v)) {}
    Value(long v) : v_(Integer::fromSigned(v)) {}
    Value(long long v) : v_(Integer::fromSigned(v)) {}
    Value(unsigned v) : v_(Integer::fromSigned(v)) {}
    Value(unsigned long v) : v_(Integer::fromUnsigned(v)) {}
    Value(unsigned long long v) : v_(Integer::fromUnsigned(v)) {}
    Value(Integer v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(Data v) : v_(std::move(v)) {}
    Value(Date v) : v_(v) {}
    Value(Uid v) : v_(v) {}
    Value(Array v) : v_(std::move(v)) {}
    Value(Dictionary v) : v_(std::move(v)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNone() const { return type() == Type::None; }

    // Typed access: nullptr (or nullopt) when the value holds another type.
    const bool* boolean() const { return std::get_if<bool>(&v_); }
    const Integer* integer() const { return std::get_if<Integer>(&v_); }
    const double* real() const { return std::get_if<double>(&v_); }
    const std::string* string() const { return std::get_if<std::string>(&v_); }
    std::string* string() { return std::get_if<std::string>(&v_); }
    const Data* data() const { return std::get_if<Data>(&v_); }
    const Date* date() const { return std::get_if<Date>(&v_); }
    const Uid* uid() const { return std::get_if<Uid>(&v_); }
    const Array* array() const { return std::get_if<Array>(&v_); }
    Array* array() { return std::get_if<Array>(&v_); }
    const Dictionary* dict() const { return std::get_if<Dictionary>(&v_); }
    Dictionary* dict() { return std::get_if<Dictionary>(&v_); }

    // The integer reading of a number, a Boolean or a text with a leading decimal number, as
    // the platform's integerValue gives it; the fallback for anything else.
    std::int64_t integerValue(std::int64_t fallback = 0) const;

    bool operator==(const Value& other) const { return v_ == other.v_; }

  private:
    std::variant<std::monostate, bool, Integer, double, std::string, Data, Date, Uid, Array,
                 Dictionary>
        v_;
};

struct Dictionary::Entry {
    std::string key;
    Value value;
    bool operator==(const Entry&) const = default;
};

// Defined once Entry is complete: clang instantiates the vector's members where they are used.
inline Dictionary::Dictionary(const Dictionary&) = default;
inline Dictionary::Dictionary(Dictionary&&) noexcept = default;
inline Dictionary& Dictionary::operator=(const Dictionary&) = default;
inline Dictionary& Dictionary::operator=(Dictionary&&) noexcept = default;
inline Dictionary::~Dictionary() = default;
inline void Dictionary::clear() {
    entries_.clear();
}
inline void Dictionary::reserve(std::size_t entries) {
    entries_.reserve(entries);
}
inline std::size_t Dictionary::size() const {
    return entries_.size();
}
inline bool Dictionary::empty() const {
    return entries_.empty();
}
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::begin() const {
    return entries_.begin();
}
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::end() const {
    return entries_.end();
}
inline std::vector<Dictionary::Entry>::iterator Dictionary::begin() {
    return entries_.begin();
}
inline std::vector<Dictionary::Entry>::iterator Dictionary::end() {
    return entries_.end();
}

// A type's name as a sentence says it: "a dictionary", "an array", "a string", "an integer", ...
const char* typeName(Value::Type type);

// Reads the leading decimal integer of a text the way the platform's integerValue does:
// leading white space, an optional sign, then digits; no digits gives 0; out of range
// saturates.
std::int64_t leadingInteger(std::string_view text);

}  // namespace qv::plist
