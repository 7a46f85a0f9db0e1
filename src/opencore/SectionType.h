#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plist/Value.h"

// A boot-loader configuration's sections a run writes into must be of the type the boot loader
// reads there; the run replaces none of the user's values of another type.
namespace qv::opencore {

// The refusal of a value of another type at `path` (its key path, as "Kernel → Add"), naming
// what it is and what it must be; nothing when value is missing or of the type needed.
std::optional<std::string> wrongTypeAt(const plist::Value* value, plist::Value::Type needed,
                                       std::string_view path);

}  // namespace qv::opencore
