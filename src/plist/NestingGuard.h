#pragma once

#include <cstddef>

#include "platform/Result.h"
#include "plist/Value.h"

// libplist parses recursively and overflows the stack on deeply nested input, so property-list
// bytes are checked here, without recursion, before libplist sees them.
namespace qv::plist {

inline constexpr std::size_t kMaxNesting = 512;

// Refuses XML property-list text whose elements nest deeper than kMaxNesting.
Status checkXmlNesting(const Data& bytes);
// Refuses a binary property list whose containers nest deeper than kMaxNesting, that refers to
// itself, whose object table points outside the bytes, or that holds a date outside the years 1
// to 9999 (NaN and infinities included), which libplist cannot convert.
Status checkBinaryNesting(const Data& bytes);

}  // namespace qv::plist
