#pragma once

#include <optional>
#include <string>
#include <string_view>

// Dates as XML property lists write them, "2021-02-01T00:00:00Z" (UTC, whole seconds), for any
// year from 1 to 9999.
namespace qv::plist {

// The first and last seconds (since 2001-01-01 00:00:00 UTC) of years 1 and 9999.
inline constexpr double kFirstDateSeconds = -63113904000.0;
inline constexpr double kLastDateSeconds = 252423993599.0;

// Whether a time falls within years 1 to 9999, the years a date's text can hold (NaN and
// infinities do not).
inline bool isWritableDate(double seconds) {
    return seconds >= kFirstDateSeconds && seconds < kLastDateSeconds + 1;
}

// The text of a date, its fraction of a second dropped (rounded down); nothing outside years 1
// to 9999.
std::optional<std::string> dateText(double seconds);

// The time a date's text denotes: a year of one or more digits, then "-MM-DDTHH:MM:SSZ".
// Nothing for any other text or an impossible date.
std::optional<double> dateSeconds(std::string_view text);

}  // namespace qv::plist
