/*
 * Checks the built-in table of supported codecs: its size and uniqueness, lookups by display name
 * and by codec ID, and the case-insensitive order of the sorted name list. Name lookups match the
 * text exactly. The ID lookup ignores case, and where two rows' IDs differ only in letter case it
 * returns the row whose ID has no upper-case letters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "catalogue/SupportedCodecTable.h"

namespace {

using namespace qv::selection;

// Uniqueness is counted through sets, so a repeated name or ID would leave fewer than 59 entries.
// Every patch codec must be one of three names, each of which also appears as a row's name
// elsewhere in these tests.
TEST(SupportedCodecTableTest, HasFiftyNineUniqueRowsWhosePatchCodecsAreRowsToo) {
    const auto& table = supportedCodecTable();
    ASSERT_EQ(table.size(), 59u);
    std::set<std::string_view> names, ids;
    for (const auto& row : table) {
        names.insert(row.name);
        ids.insert(row.codecId);
        for (auto patch : row.patchCodecs) {
            EXPECT_TRUE(patch == "ADI 1984" || patch == "ADI 1988B" || patch == "ALC 885")
                << row.name;
        }
    }
    EXPECT_EQ(names.size(), 59u);
    EXPECT_EQ(ids.size(), 59u) << "no two rows have the same codec ID text";
}

TEST(SupportedCodecTableTest, LooksUpByNameKeepingTheIdAsWritten) {
    // The ID comes back with the letter case it is stored with, upper here and lower in the next
    // lines.
    EXPECT_EQ(codecIdOfName("Conexant CX20588"), "14F1506C");
    EXPECT_EQ(codecIdOfName("Realtek ALC898"), "10ec0899");
    EXPECT_EQ(codecIdOfName("Realtek ALC1150"), "10ec0900");
    EXPECT_EQ(codecIdOfName("ALC 885"), "10ec0885");
    // The row is named without a vendor prefix, so the prefixed spelling finds nothing, and
    // neither does the empty string.
    EXPECT_EQ(codecIdOfName("Realtek ALC 885"), std::nullopt);
    EXPECT_EQ(codecIdOfName(""), std::nullopt);

    ASSERT_NE(codecNamed("Realtek ALC892"), nullptr);
    // patchCodecs keeps its listed order, so this vector comparison checks the order as well as
    // the members.
    EXPECT_EQ(codecNamed("Realtek ALC892")->patchCodecs,
              (std::vector<std::string_view>{"ALC 885", "ADI 1988B"}));
    EXPECT_EQ(codecNamed("Realtek ALC889")->patchCodecs,
              (std::vector<std::string_view>{"ALC 885", "ADI 1984"}));
    EXPECT_TRUE(codecNamed("ADI 1984")->patchCodecs.empty());
    EXPECT_EQ(codecNamed("realtek alc892"), nullptr) << "names are matched exactly";
}

TEST(SupportedCodecTableTest, LooksUpByIdIgnoringCaseAndPrefersTheLowerCaseRow) {
    // Most IDs are given in both cases to show that case never changes which row is found.
    const std::pair<const char*, const char*> cases[] = {
        {"14f1506e", "Conexant CX20672"}, {"14F1506E", "Conexant CX20672"},
        {"14f1506c", "Conexant CX20588"}, {"14F1506C", "Conexant CX20588"},
        {"14f1510f", "Conexant CX20752"}, {"10EC0892", "Realtek ALC892"},
        {"11d41984", "ADI 1984"},         {"10ec0885", "ALC 885"},
    };
    for (auto [id, name] : cases) {
        const SupportedCodec* row = codecWithId(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->name, name) << id;
    }
    for (const auto& row : supportedCodecTable()) {
        // A row counts as lower-case when its ID has no upper-case hex letter. Comparing by
        // address holds only if the lookup returns this row rather than a row whose ID has the
        // same letters in upper case.
        bool lower = row.codecId.find_first_of("ABCDEF") == std::string_view::npos;
        if (lower) {
            EXPECT_EQ(codecWithId(row.codecId), &row) << "every lower-case ID finds its own row";
        }
    }
    EXPECT_EQ(codecWithId("10ec0221"), nullptr);
    // Seven characters, a prefix of a real ID, must not match.
    EXPECT_EQ(codecWithId("10ec089"), nullptr);
    EXPECT_EQ(codecWithId(""), nullptr);
}

TEST(SupportedCodecTableTest, SortedNamesCompareCharacterByCharacterIgnoringCase) {
    auto names = supportedCodecNamesSorted();
    ASSERT_EQ(names.size(), 59u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
              (std::vector<std::string>{"ADI 1984", "ADI 1988B", "ADI AD2000B", "ALC 885"}));
    auto position = [&](const std::string& n) { return std::find(names.begin(), names.end(), n); };
    // Characters are compared one at a time, so '1' before '2' puts ALC1150 ahead of ALC233
    // although 1150 is the larger number.
    EXPECT_LT(position("Realtek ALC1150"), position("Realtek ALC233"));
    EXPECT_EQ(names.back(), "VIA VT2021");

    EXPECT_TRUE(menuOrderLess("abc", "ABD"));
    // A name that is a prefix of another sorts first, even across a difference in case.
    EXPECT_TRUE(menuOrderLess("Zeta", "zeta2"));
    EXPECT_FALSE(menuOrderLess("b", "A"));
    // Names equal once case is ignored still get a strict order: exactly one of the two calls is
    // true.
    EXPECT_NE(menuOrderLess("ab", "AB"), menuOrderLess("AB", "ab"));
}

}  // namespace
