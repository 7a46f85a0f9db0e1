/*
 * Builds the codec patch list from text IDs. The IDs and range entries are parsed as hexadecimal
 * numbers to choose which ranges lie between them. Each chosen range and the patch ID are then
 * written as Find text with reverseBytes. Every record carries the Find, Replace, Comment and
 * Occurrences keys the binary patcher reads, with request.expected as Occurrences.
 */
#include "patch/CodecRanges.h"

#include <algorithm>
#include <limits>

#include "patch/HexDigits.h"

namespace qv::patch {

namespace {

using plist::Dictionary;

constexpr const char* kNullText = "(null)";

std::string textOrNull(const std::optional<std::string>& text) {
    return text.value_or(kNullText);
}

Dictionary patchRecord(std::string find, std::string replace, std::string comment,
                       std::int64_t expected) {
    return Dictionary{{"Find", std::move(find)},
                      {"Replace", std::move(replace)},
                      {"Comment", std::move(comment)},
                      {"Occurrences", expected}};
}

// The range comparisons lying strictly between the two IDs, in list order, each once. An entry
// equal to either ID ends the scan.
std::vector<std::string> rangeComparisonsBetween(const std::vector<std::string>& rangesArray,
                                                 const std::string& target,
                                                 const std::string& patch, Console& console) {
    // The comparisons are numeric, so a target above the patch ID selects nothing; the stop test
    // compares exact text. With target 00000010, patch 00000020 and ranges 00000015, 00000015,
    // 00000020, 00000018, the result is just 00000015, logged twice, and 00000018 is never
    // reached.
    const std::uint64_t targetNumber = hextSringToNumber(target);
    const std::uint64_t patchNumber = hextSringToNumber(patch);
    std::vector<std::string> found;
    for (const std::string& range : rangesArray) {
        const std::uint64_t number = hextSringToNumber(range);
        if (number < patchNumber && number > targetNumber) {
            console.appendText("Found range comparison " + range);
            if (std::find(found.begin(), found.end(), range) == found.end()) {
                found.push_back(range);
            }
        } else if (range == target || range == patch) {
            break;
        }
    }
    return found;
}

}  // namespace

plist::Array findCodecRanges(const CodecRangeRequest& request, Console& console) {
    // A missing ID becomes "(null)", which parses as 0, so with no target every range above 0 and
    // below the patch ID qualifies.
    const std::string target = textOrNull(request.target_id);
    const std::string patch = textOrNull(request.patch_id);
    // A codec outside the supported table is patched in place of a default one: worth a look.
    const std::string chosen = textOrNull(request.choosenCodec);
    console.appendText("Choosen codec is " + chosen,
                       chosen == "Unknown" ? std::optional(Color::Yellow) : std::nullopt);

    const auto& ranges = request.rangesArray;
    std::vector<std::string> found;
    // The scan runs only when the patch ID itself appears in the list, matched as exact text.
    if (std::find(ranges.begin(), ranges.end(), patch) != ranges.end()) {
        console.appendText("Checking " + std::to_string(ranges.size()) +
                           " range comparisons between " + patch + " and " + target);
        found = rangeComparisonsBetween(ranges, target, patch, console);
    } else {
        console.appendText("No codec range comparisons to check");
    }

    plist::Array patches;
    if (found.empty()) {
        console.appendText("No codec range comparisons require patching");
    } else {
        console.appendText(std::to_string(found.size()) + " codec range comparison(s) to patch");
        for (const std::string& range : found) {
            // Find is the range in byte order; for an eight-digit range the eight zeros are the
            // same length, as the patcher requires.
            patches.emplace_back(patchRecord(reverseBytes(range), "00000000",
                                             "Zeroing " + range + " codec", request.expected));
        }
    }
    // The ID patch is appended in every case, after the zeroing patches: a patch ID of 11223344
    // becomes the Find text 44332211.
    patches.emplace_back(patchRecord(reverseBytes(patch), reverseBytes(target),
                                     "Patching " + patch + " with " + target + " codec",
                                     request.expected));
    return patches;
}

std::string reverseBytes(std::string_view codecId) {
    const std::string_view digits = codecId.substr(0, 8);
    std::string reversed;
    // group takes the values 3, 2, 1, 0, because the post-decrement in the test runs the body with
    // the decremented value. Seven characters 1122334 give "4332211".
    for (std::size_t group = 4; group-- > 0;) {
        if (group * 2 < digits.size()) {
            reversed += digits.substr(group * 2, 2);
        }
    }
    return reversed;
}

std::uint64_t hextSringToNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isCSpace(text[i])) {
        ++i;
    }
    // "0x" is skipped only when a hex digit follows, so "0x" alone reads as 0 from its leading
    // zero.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        hexDigitValue(text[i + 2]) >= 0) {
        i += 2;
    }
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigitValue(text[i]);
        if (digit < 0) {
            break;
        }
        // Shifting a value above max >> 4 would drop high bits: sixteen f digits fit exactly, and
        // a seventeenth returns the maximum.
        if (value > (kLargest >> 4)) {
            return kLargest;
        }
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return value;
}

}  // namespace qv::patch
