#pragma once

#include <optional>
#include <string_view>

#include "plist/Value.h"

// The texts of an XML property list's scalar values, as the platform's reader takes them.
namespace qv::plist {

// <integer>: decimal or "0x" hexadecimal, an optional sign, white space around; 64 bits, read
// as unsigned only past the signed range.
std::optional<Integer> integerOf(std::string_view text);

// <real>: digits, a point and an exponent, an optional sign, white space around; "nan", "inf"
// and "infinity" in any letter case.
std::optional<double> realOf(std::string_view text);

// <data>: base64 with white space anywhere, its last group padded with "=".
std::optional<Data> dataOf(std::string_view text);

// The text without the white space XML allows around it.
std::string_view trimmed(std::string_view text);

}  // namespace qv::plist
