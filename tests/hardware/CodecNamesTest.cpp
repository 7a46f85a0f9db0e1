/*
 * Checks the codec name table and its lookups: the table's size, terminator and row order, the
 * wildcard rules of pattern matching, and which name an ID and revision resolve to. Each test is
 * table-driven and prints the failing values in hex. Lookup by ID alone is expected to return the
 * first row of an ID, so row order is checked too.
 */
#include <gtest/gtest.h>

#include "hardware/CodecNames.h"

#include <set>

namespace {

using qv::hardware::codecNameForId;
using qv::hardware::codecNameTable;
using qv::hardware::codecPatternMatches;

// A vendor row has all sixteen low bits set, as in 0x1106FFFF for VIA; the high half keeps the
// vendor.
bool isVendorRow(const qv::hardware::CodecNameRow& row) {
    return (row.id & 0xFFFF) == 0xFFFF;
}

TEST(CodecNameTable, Has336RowsThenTheTerminatingRow) {
    const auto table = codecNameTable();
    // 336 named rows plus one terminator whose name is null; adding a codec changes this count and
    // the indexes below.
    ASSERT_EQ(table.size(), 337u);
    EXPECT_EQ(table.back().name, nullptr);
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
        EXPECT_NE(table[i].name, nullptr) << "row " << i;
    }
    EXPECT_STREQ(table.front().name, "Cirrus Logic CS4206");
    // Index 335 is the last named row and a vendor row, as vendor rows come last.
    EXPECT_EQ(table[335].id, 0x1106FFFFu);
    EXPECT_STREQ(table[335].name, "VIA (Unknown)");
}

TEST(CodecNameTable, VendorRowsComeLastAndRevisionRowsFollowTheirPlainRow) {
    // first(336) drops the null-named terminator so it is not checked as a row.
    const auto table = codecNameTable().first(336);
    std::size_t vendorRows = 0;
    std::set<std::uint32_t> plainIds;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (isVendorRow(table[i])) {
            ++vendorRows;
        } else {
            // Once any vendor row has been seen, a specific row here is out of order.
            EXPECT_EQ(vendorRows, 0u) << "specific row " << i << " after a vendor row";
        }
        if (table[i].revision == 0) {
            plainIds.insert(table[i].id);
        } else {
            // plainIds holds only IDs already seen with revision 0, so a revision row must come
            // after its plain row.
            EXPECT_TRUE(plainIds.contains(table[i].id)) << "row " << i;
        }
    }
    EXPECT_EQ(vendorRows, 15u);
}

TEST(CodecPatternMatches, FollowsTheFourRules) {
    struct Case {
        std::uint32_t pattern, value;
        bool matches;
    };
    // An FFFF half matches any value in that half and an all-F pattern matches everything;
    // otherwise halves must be equal, so 0x00000000 fails against 0x00100101.
    const Case cases[] = {
        {0x10EC0892, 0x10EC0892, true},  {0x10EC0892, 0x10EC0893, false},
        {0xFFFFFFFF, 0x12345678, true},  {0xFFFF0892, 0x11110892, true},
        {0xFFFF0892, 0x11110893, false}, {0x10ECFFFF, 0x10EC1234, true},
        {0x10ECFFFF, 0x10ED1234, false}, {0x00000000, 0x00000000, true},
        {0x00000000, 0x00100101, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codecPatternMatches(c.pattern, c.value), c.matches)
            << std::hex << c.pattern << " against " << c.value;
    }
}

TEST(CodecNameLookup, ByIdAndRevision) {
    struct Case {
        std::uint32_t codecId, revision;
        const char* name;
    };
    // A revision without a row of its own falls back to the plain row (ALC662 with 0x00100001); an
    // unknown device of a known vendor gives the vendor row, an unknown vendor gives Unknown
    // Codec, and ID 0 gives NULL Codec whatever the revision.
    const Case cases[] = {
        {0x10EC0892, 0x00100302, "Realtek ALC892"},
        {0x10EC0892, 0, "Realtek ALC892"},
        {0x10EC0662, 0x00100101, "Realtek ALC662 rev1"},
        {0x10EC0662, 0x00100002, "Realtek ALC662 rev2"},
        {0x10EC0662, 0x00100300, "Realtek ALC662 rev3"},
        {0x10EC0662, 0x00100001, "Realtek ALC662"},
        {0x10EC0885, 0x00100103, "Realtek ALC889A"},
        {0x10EC0861, 0x00100340, "Realtek ALC660"},
        {0x11D4989B, 0x00100300, "Analog Devices AD2000b"},
        {0x11D4989B, 0x00100400, "Analog Devices AD1989b"},
        {0x10EC0999, 0x00100001, "Realtek (Unknown)"},
        {0x14F1FFFF, 0, "Conexant (Unknown)"},
        {0x12345678, 0x00100001, "Unknown Codec"},
        {0, 0, "NULL Codec"},
        {0, 0x00100001, "NULL Codec"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codecNameForId(c.codecId, c.revision), c.name)
            << std::hex << c.codecId << " rev " << c.revision;
    }
}

// The codecs of today's boards and laptops by name, not as their vendor's "(Unknown)".
TEST(CodecNameLookup, KnowsTodaysRealtekCodecs) {
    const struct {
        std::uint32_t codecId;
        const char* name;
    } cases[] = {
        {0x10EC1220, "Realtek ALC1220"},   {0x10EC1168, "Realtek ALC1220"},
        {0x10EC0897, "Realtek ALC897"},    {0x10EC0900, "Realtek ALC1150"},
        {0x10EC0255, "Realtek ALC255"},    {0x10EC0256, "Realtek ALC256"},
        {0x10EC0257, "Realtek ALC257"},    {0x10EC0295, "Realtek ALC295"},
        {0x10EC0298, "Realtek ALC298"},    {0x10EC0236, "Realtek ALC236"},
        {0x10EC0230, "Realtek ALC236"},    {0x10EC0289, "Realtek ALC289"},
        {0x10EC0225, "Realtek ALC225"},    {0x10EC0245, "Realtek ALC245"},
        {0x10EC0287, "Realtek ALC287"},    {0x10EC0294, "Realtek ALC294"},
        {0x10EC0B00, "Realtek ALCS1200A"},
    };
    for (const auto& c : cases) {
        // Every ID is looked up with the same revision, and some IDs share a name, as 0x10EC1168
        // with ALC1220.
        EXPECT_EQ(codecNameForId(c.codecId, 0x00100003), c.name) << std::hex << c.codecId;
    }
}

TEST(CodecNameLookup, ByIdAloneTakesTheFirstRowOfTheId) {
    // 0x10EC0662 has revision rows, yet the ID alone yields its plain name, the first row for that
    // ID.
    EXPECT_EQ(codecNameForId(0x10EC0662), "Realtek ALC662");
    EXPECT_EQ(codecNameForId(0x10EC0888), "Realtek ALC888");
    EXPECT_EQ(codecNameForId(0x80862805), "Intel Cougar Point");
    EXPECT_EQ(codecNameForId(0x8086FFFF), "Intel (Unknown)");
    EXPECT_EQ(codecNameForId(0x10EC1234), "Realtek (Unknown)");
    EXPECT_EQ(codecNameForId(0x12345678), "Unknown Codec");
    EXPECT_EQ(codecNameForId(0), "NULL Codec");
}

}  // namespace
