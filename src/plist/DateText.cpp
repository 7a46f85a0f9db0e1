/*
 * Converts between seconds since 2001-01-01T00:00:00Z and the "YYYY-MM-DDTHH:MM:SSZ" text of XML
 * property lists by way of day counts since 1970-01-01. dateText floors to whole seconds, splits
 * them into day and second of day, and turns the day into a calendar date. dateSeconds parses the
 * six fields strictly, checks each range, and turns the date back into days. Both use the
 * proleptic Gregorian calendar in UTC only.
 */
#include "plist/DateText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace qv::plist {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Days from 1970-01-01 to 2001-01-01, the reference date.
constexpr std::int64_t kReferenceDay = 11323;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar (H. Hinnant's
// days_from_civil).
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // January and February count as the last months of the previous year, so the leap day falls at
    // the end of a year that starts on 1 March.
    year -= month <= 2;
    // Eras are 400 years of 146097 days. Subtracting 399 makes the division round down for
    // negative years.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Day of the year counted from 1 March.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// The date of a day counted since 1970-01-01 (civil_from_days).
Civil civilFromDays(std::int64_t days) {
    // The exact inverse of daysFromCivil, using the same March-based years and 400-year eras.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2), month, day};
}

unsigned daysInMonth(std::int64_t year, unsigned month) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 2000 is a leap year, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Reads the unsigned number of exactly `width` digits (at least one, at most nine, when width
// is 0) at `at`, which `separator` must follow; `at` moves past the separator.
std::optional<std::int64_t> field(std::string_view text, std::size_t& at, std::size_t width,
                                  char separator) {
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    // A width of 0 accepts 1 to 9 digits. The separator is required, so text that ends in digits
    // fails. The 9-digit cap keeps from_chars within int64 range.
    if (end == at || (width != 0 && end - at != width) || end - at > 9 || end >= text.size() ||
        text[end] != separator) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    std::from_chars(text.data() + at, text.data() + end, value);
    at = end + 1;
    return value;
}

}  // namespace

std::optional<std::string> dateText(double seconds) {
    if (!isWritableDate(seconds)) {
        return std::nullopt;
    }
    // Fractions of a second are dropped by flooring, so 0.9 becomes 0 and -0.5 becomes -1.
    const auto whole = static_cast<std::int64_t>(std::floor(seconds));
    std::int64_t days = whole / kSecondsPerDay;
    // C++ division truncates toward zero, so a negative remainder is moved into the previous day.
    // For example, -1.5 floors to -2, giving days 0 and inDay -2; that becomes 86398 in day -1,
    // which prints 2000-12-31T23:59:58Z.
    std::int64_t inDay = whole % kSecondsPerDay;
    if (inDay < 0) {
        inDay += kSecondsPerDay;
        --days;
    }
    const Civil date = civilFromDays(days + kReferenceDay);
    char text[80];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ",
                  static_cast<long long>(date.year), date.month, date.day,
                  static_cast<long long>(inDay / 3600), static_cast<long long>(inDay / 60 % 60),
                  static_cast<long long>(inDay % 60));
    return std::string(text);
}

std::optional<double> dateSeconds(std::string_view text) {
    std::size_t at = 0;
    // Each field is read only when the one before it succeeded. The year takes 1 to 9 digits and
    // is range-checked below.
    const auto year = field(text, at, 0, '-');
    const auto month = year ? field(text, at, 2, '-') : std::nullopt;
    const auto day = month ? field(text, at, 2, 'T') : std::nullopt;
    const auto hour = day ? field(text, at, 2, ':') : std::nullopt;
    const auto minute = hour ? field(text, at, 2, ':') : std::nullopt;
    const auto second = minute ? field(text, at, 2, 'Z') : std::nullopt;
    // at must reach the end, so nothing may follow the Z. For example, "2001-01-02T01:00:00Z" is
    // one day after the reference day and gives 86400 + 3600 = 90000.
    if (!second || at != text.size() || *year < 1 || *year > 9999 || *month < 1 || *month > 12 ||
        *day < 1 || *day > daysInMonth(*year, static_cast<unsigned>(*month)) || *hour > 23 ||
        *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    const std::int64_t days =
        daysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)) -
        kReferenceDay;
    return static_cast<double>(days * kSecondsPerDay + *hour * 3600 + *minute * 60 + *second);
}

}  // namespace qv::plist
