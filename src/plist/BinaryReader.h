#pragma once

#include "platform/Result.h"
#include "plist/Value.h"

// Reads binary property lists ("bplist00") whole and exactly: a string keeps every character,
// a NUL (U+0000) included, whether it was written as ASCII or as UTF-16, and so does a key.
namespace qv::plist {

// The value of a binary property list, or why the bytes are not a valid one. Only bytes that
// checkBinaryNesting (NestingGuard.h) accepted are read: no object contains itself, nesting is
// bounded, every offset and reference lies in the bytes and every date is a time of the years 1
// to 9999. Refused besides: an object of a kind a property list does not have (null, fill or an
// unknown marker), an object that runs past the object table, an integer beyond 64 bits, a
// string that is not text (an ASCII string that is not UTF-8, UTF-16 with a lone surrogate), a
// dictionary key that is not a string, and objects shared so often that the value would unpack
// to more than kMaxUnpackedBytes.
Result<Value> readBinary(const Data& bytes);

inline constexpr std::size_t kMaxUnpackedBytes = 256u << 20;

}  // namespace qv::plist
