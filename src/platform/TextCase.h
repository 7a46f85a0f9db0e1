#pragma once

#include <string>
#include <string_view>

// Letter case of ASCII text (names, keys, paths): other bytes are left as they are.
namespace qv {

std::string lowerCase(std::string_view text);

bool equalIgnoringCase(std::string_view a, std::string_view b);

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);

}  // namespace qv
