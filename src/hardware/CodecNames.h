#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qv::hardware {

// One row of the codec name table. An id pattern whose low 16 bits are 0xFFFF stands for any
// device of its vendor; a revision pattern of 0 is the plain row of an ID.
struct CodecNameRow {
    std::uint32_t id;
    std::uint32_t revision;
    // Absent only in the terminating row.
    const char* name;
};

// The 336 rows in table order (the first matching row wins) followed by the terminating row:
// the classic table of 312 rows with today's Realtek codecs among its Realtek rows (ALC1220,
// ALC897, ALC255/256/257, ALC295/298/299, ALC236/289, ALC245/287, ...).
std::span<const CodecNameRow> codecNameTable();

// Pattern p matches value v when they are equal, when p is 0xFFFFFFFF, or when one half of p
// is 0xFFFF and the other half equals the same half of v.
bool codecPatternMatches(std::uint32_t pattern, std::uint32_t value);

// The name of the first row whose id pattern matches; "NULL Codec" for codec ID 0 and
// "Unknown Codec" for any other ID without a row.
std::string codecNameForId(std::uint32_t codecId);
// The first row matching both codec ID and revision, else the first row matching the codec
// ID alone, else "NULL Codec" or "Unknown Codec" as above.
std::string codecNameForId(std::uint32_t codecId, std::uint32_t revision);

}  // namespace qv::hardware
