#pragma once

#include "platform/Result.h"
#include "plist/Value.h"

// Writes binary property lists ("bplist00") in one linear pass. libplist's own binary writer
// looks objects up in a fixed-size hash table and slows down quadratically on the hundreds of
// thousands of small objects of a catalogue archive.
namespace qv::plist {

// Equal strings (keys included) are written once and shared. Refuses an empty value, a
// string that is not UTF-8 and nesting deeper than kMaxNesting.
Result<Data> writeBinary(const Value& root);

}  // namespace qv::plist
