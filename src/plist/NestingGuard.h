#pragma once

#include <cstddef>

#include "platform/Result.h"
#include "plist/Value.h"

// The readers of property lists recurse per level of nesting, so the nesting is bounded: the XML
// reader counts its levels, and a binary property list, whose objects may refer to one another
// in any order, is checked here, without recursion, before it is read.
namespace qv::plist {

inline constexpr std::size_t kMaxNesting = 512;

// Refuses a binary property list whose containers nest deeper than kMaxNesting, that refers to
// itself, whose object table points outside the bytes, or that holds a date outside the years 1
// to 9999 (NaN and infinities included), which no XML property list could hold.
Status checkBinaryNesting(const Data& bytes);

}  // namespace qv::plist
