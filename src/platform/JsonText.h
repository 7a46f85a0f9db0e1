#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// JSON as the commands print it for scripts (--json): the value built with nlohmann's JSON,
// its members in the order they were added, written on one line with a space after each comma
// and colon. Text that is not UTF-8 is written with U+FFFD in its place, so the output is
// always JSON.
namespace qv::json {

using Value = nlohmann::ordered_json;

// The value's text. The arrays under the keys named in brokenKeys put each item on a line of
// its own, indented two spaces more per such array ("codecs" and "nodes" for a codec dump).
std::string text(const Value& value, std::initializer_list<std::string_view> brokenKeys = {});

// A string, or null when there is none.
Value stringOrNull(const std::optional<std::string>& text);

}  // namespace qv::json
