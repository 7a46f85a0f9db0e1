#pragma once

#include "platform/Result.h"
#include "plist/Value.h"

namespace qv::applealc {

// The text of a bare dictionary, as the tree's layout and platform files are written: the XML
// property list without its declaration and <plist> element.
Result<plist::Data> bareDictionary(const plist::Dictionary& dictionary);

}  // namespace qv::applealc
