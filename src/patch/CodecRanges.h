#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Console.h"
#include "plist/Value.h"

// The patch list that makes the driver take the user's codec (the target) for a codec it
// supports (the patch codec): the driver's stored copies of the patch codec's ID become the
// target's ID, and each of its range-comparison constants lying strictly between the two IDs
// becomes zero.
namespace qv::patch {

// What the patch list is built from; a missing codec ID or name reads as "(null)".
struct CodecRangeRequest {
    std::optional<std::string> choosenCodec;
    std::optional<std::string> target_id;
    std::optional<std::string> patch_id;
    std::vector<std::string> rangesArray;
    std::int64_t expected = 0;
};

// Builds the patch list (engine form): one zeroing patch for each range comparison found between
// the IDs, then the ID patch, saying each on the console after what the run said before. Never
// empty.
plist::Array findCodecRanges(const CodecRangeRequest& request, Console& console);

// The four two-digit groups of the first eight characters in reverse order: a codec ID's text
// form becomes the little-endian order of its bytes. Missing characters make their groups
// shorter.
std::string reverseBytes(std::string_view codecId);

// The text as a hexadecimal number: leading white space skipped, "0x" accepted, reading stops
// at the first other character, overflow saturates, no digits give 0.
std::uint64_t hextSringToNumber(std::string_view text);

}  // namespace qv::patch
