#pragma once

#include <algorithm>
#include <cmath>

#include "Require.h"
#include "plist/Codec.h"
#include "plist/Value.h"

// The round trip every property list must survive: written in a format and read again, it is
// the same value.
namespace qv::fuzz {

// Equality of values where a NaN equals a NaN (a real number compares unequal to itself).
inline bool sameValue(const plist::Value& a, const plist::Value& b) {
    if (a.real() && b.real() && std::isnan(*a.real()) && std::isnan(*b.real())) {
        return true;
    }
    if (a.array() && b.array()) {
        return std::equal(a.array()->begin(), a.array()->end(), b.array()->begin(),
                          b.array()->end(), sameValue);
    }
    if (a.dict() && b.dict()) {
        // In the same order: reading and writing keep a dictionary's keys as they stand.
        return std::equal(a.dict()->begin(), a.dict()->end(), b.dict()->begin(), b.dict()->end(),
                          [](const auto& x, const auto& y) {
                              return x.key == y.key && sameValue(x.value, y.value);
                          });
    }
    return a == b;
}

// Whether XML holds the value as it is: not a keyed-archive reference (written as a dictionary),
// nor a date with a fraction of a second (XML writes whole seconds).
inline bool fitsXml(const plist::Value& value) {
    if (value.uid()) {
        return false;
    }
    if (const plist::Date* date = value.date()) {
        return date->secondsSinceReferenceDate == std::floor(date->secondsSinceReferenceDate);
    }
    if (const plist::Array* items = value.array()) {
        return std::all_of(items->begin(), items->end(), fitsXml);
    }
    if (const plist::Dictionary* entries = value.dict()) {
        return std::all_of(entries->begin(), entries->end(),
                           [](const auto& entry) { return fitsXml(entry.value); });
    }
    return true;
}

// Writes the value in the format and reads it back: the same value. When writable is false the
// writer may refuse the value (a binary property list holds text an XML one cannot).
inline void requireRoundTrip(const plist::Value& value, plist::Format format, bool writable) {
    const auto written = plist::serialize(value, format);
    if (!written) {
        require(!writable, "a value that was read is written");
        return;
    }
    const auto back = plist::parse(*written);
    require(back.ok(), "a written property list reads");
    require(sameValue(*back, value), "a property list written and read again is the same value");
}

}  // namespace qv::fuzz
