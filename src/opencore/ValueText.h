#pragma once

#include <string>

#include "plist/Value.h"

// A value of a user's configuration as the program names it when it says what it changed or
// found: a string quoted ("\"-v alcid=1\""), data in hex between angle brackets ("<03000000>"),
// a number or boolean with its type ("integer 1", "boolean true"), anything else by its type.
namespace qv::opencore {

std::string valueText(const plist::Value& value);

}  // namespace qv::opencore
