#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"
#include "plist/Value.h"

// Adds values to the text of an XML property list so that every byte of the text stays as it
// was: the new values go in as whole lines where the text is laid out in lines, in the text's
// own indentation, line ends and <data> layout (on one line or in lines), so that a line
// comparison of the two texts shows only the added lines.
namespace qv::plist {

// `item` as the item `position` (0 to the size) of the array at `keyPath`, a path of
// dictionary keys from the root dictionary.
Result<std::string> insertArrayItem(std::string_view text, const std::vector<std::string>& keyPath,
                                    std::size_t position, const Value& item);

// `key` and its `value` as the last entry of the dictionary at `keyPath`, which has no such key.
Result<std::string> insertDictionaryEntry(std::string_view text,
                                          const std::vector<std::string>& keyPath,
                                          const std::string& key, const Value& value);

}  // namespace qv::plist
