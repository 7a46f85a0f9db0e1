#pragma once

#include "platform/Result.h"
#include "plist/Value.h"

// The platform's keyed-archiver format ("NSKeyedArchiver", version 100000) over property-list
// values: what a catalogue's "Support" payload holds once inflated.
namespace qv::plist {

// Unarchives XML or binary archive bytes to the root object. Refuses cycles, dangling UIDs,
// unknown classes and nesting deeper than a fixed limit with an error.
Result<Value> unarchive(const Data& archiveBytes);
// Archives a value (dictionaries, arrays, strings, numbers, Booleans, data, dates) as the
// platform's archiver does, written as a binary property list.
Result<Data> archive(const Value& root);

}  // namespace qv::plist
