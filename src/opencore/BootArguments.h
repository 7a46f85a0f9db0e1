#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plist/Value.h"

// Boot arguments as boot loaders hold them: words separated by white space, in a string or in
// data holding text (NVRAM variables are often data).
namespace qv::opencore {

// The NVRAM variables' GUID OpenCore's boot-args are under (NVRAM → Add → GUID → boot-args).
inline constexpr const char* kBootArgumentsGuid = "7C436110-AB2A-4BBB-A880-FE41995C9F82";

// The text of a string, or of data holding text.
std::optional<std::string> argumentsText(const plist::Value* value);

// The words of boot arguments, in order.
std::vector<std::string> bootArgumentWords(const std::string& arguments);

// The first "alcid=..." word, which chooses the audio layout itself, if any.
std::optional<std::string> alcidArgument(const std::string& arguments);

// The arguments without their "alcid=..." words, every other word kept in its order, one space
// between words.
std::string withoutAlcid(const std::string& arguments);

// The text of boot arguments before and after a change.
struct ArgumentsChange {
    std::string before;
    std::string after;
};

// Takes the "alcid=" words out of the boot arguments under key in parent (see withoutAlcid),
// keeping a string a string and data data. Nothing changes, and nothing is answered, when
// parent is missing or the arguments hold no such word.
std::optional<ArgumentsChange> removeAlcidAt(plist::Dictionary* parent, std::string_view key);

}  // namespace qv::opencore
