#pragma once

#include "platform/Result.h"
#include "plist/Value.h"

// Writes XML property lists in the layout of the platform's own writer (a tab per level, data
// as base64 lines, UIDs as {CF$UID: n} dictionaries), so that any XML reader takes them back
// unchanged.
namespace qv::plist {

// A carriage return is written as "&#13;" (an XML reader turns a raw one into a line feed), and
// dates keep any year from 1 to 9999 (whole seconds). What XML 1.0 cannot hold at all — control
// characters other than tab, line feed and carriage return, U+FFFE and U+FFFF, text that is not
// UTF-8 — and empty values are refused with an error that names the key path where they are,
// such as "Kernel → Add[2] → Comment". Nesting deeper than kMaxNesting is refused too.
Result<Data> writeXml(const Value& root);

}  // namespace qv::plist
