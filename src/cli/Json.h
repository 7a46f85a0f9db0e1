#pragma once

#include <optional>
#include <string>
#include <vector>

// The few JSON forms the commands print for scripts: strings, nulls, arrays and objects built
// from already-written members.
namespace qv::cli::json {

// A JSON string: quoted, with quotes, backslashes and control characters escaped.
std::string string(const std::string& text);
// A string, or null when there is none.
std::string stringOrNull(const std::optional<std::string>& text);
// An array of already-written JSON values.
std::string array(const std::vector<std::string>& values);
// An array of strings.
std::string stringArray(const std::vector<std::string>& texts);
// An object from its members, each already written as "\"key\": value".
std::string object(const std::vector<std::string>& members);
// One member of an object.
std::string member(const std::string& key, const std::string& value);

}  // namespace qv::cli::json
