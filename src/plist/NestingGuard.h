#pragma once

#include <cstddef>

#include "platform/Result.h"
#include "plist/Value.h"

// libplist parses recursively and overflows the stack on deeply nested input, so property-list
// bytes are checked here, without recursion, before libplist sees them.
namespace qv::plist {

inline constexpr std::size_t kMaxNesting = 512;

// Whether a date (seconds since 2001-01-01) is one libplist holds: a finite time within the
// whole 32-bit seconds it keeps. Any other is malformed, read or written.
inline bool isHoldableDate(double seconds) {
    return seconds > -2147483648.0 && seconds < 2147483647.0;
}

// Refuses XML property-list text whose elements nest deeper than kMaxNesting.
Status checkXmlNesting(const Data& bytes);
// Refuses a binary property list whose containers nest deeper than kMaxNesting, that refers to
// itself, whose object table points outside the bytes, or that holds a date libplist cannot
// hold (NaN, infinite or out of range).
Status checkBinaryNesting(const Data& bytes);

}  // namespace qv::plist
