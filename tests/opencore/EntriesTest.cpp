/*
 * Tests the OpenCore entries built from a run: Kernel → Patch entries from the boot loader's patch
 * records, the enabler's Kernel → Add entry and `printableAscii`. The entries are checked against
 * the rules in OpenCoreRules.h.
 */
#include <gtest/gtest.h>

#include "opencore/Entries.h"
#include "opencore/OpenCoreRules.h"

namespace {

using qv::plist::Array;
using qv::plist::Data;
using qv::plist::Dictionary;

// Each record has a Name, data Find and Replace, and an optional Comment. The version given to
// `kernelPatches` is appended to the comment with the Name.
TEST(OpenCoreEntries, KernelPatchesFromTheBootLoaderListPassOpenCoresRules) {
    const Array bootLoader{Dictionary{{"Name", "AppleHDA"},
                                      {"Find", Data{0x84, 0x08, 0xec, 0x10}},
                                      {"Replace", Data{0, 0, 0, 0}},
                                      {"Comment", "Zeroing 10ec0884 codec"}},
                           Dictionary{{"Name", "AppleHDA"},
                                      {"Find", Data{0x85, 0x08, 0xec, 0x10}},
                                      {"Replace", Data{0x69, 0x02, 0xec, 0x10}}}};
    const Array entries = qv::opencore::kernelPatches(bootLoader, "282.54");
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries) {
        EXPECT_EQ(qv::test::kernelPatchProblems(*entry.dict()), qv::test::Problems{});
    }
    const Dictionary& first = *entries[0].dict();
    EXPECT_EQ(*first.data("Find"), (Data{0x84, 0x08, 0xec, 0x10}));
    EXPECT_EQ(*first.data("Replace"), (Data{0, 0, 0, 0}));
    EXPECT_EQ(*first.string("Comment"), "Zeroing 10ec0884 codec (AppleHDA 282.54)");
    // A record without a Comment gets "<Name> patch" before the same suffix.
    EXPECT_EQ(*entries[1].dict()->string("Comment"), "AppleHDA patch (AppleHDA 282.54)");
}

// The first record's Find is text, not data, and it has no Replace, so only one of the two records
// becomes an entry.
TEST(OpenCoreEntries, RecordsWithoutBytesAreSkippedAndCommentsBecomePrintableAscii) {
    const Array bootLoader{Dictionary{{"Name", "AppleHDA"}, {"Find", "8408ec10"}},
                           Dictionary{{"Find", Data{1}}, {"Replace", Data{2}}}};
    // A version read from a user's bundle may hold anything: a UTF-8 "é", a tab.
    const Array entries = qv::opencore::kernelPatches(bootLoader, "2\xc3\xa9\t1");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(*entries[0].dict()->string("Comment"), "AppleHDA patch (AppleHDA 2???1)");
    // Only 0x20 to 0x7E are kept: 0x7F and 0x1F each become "?".
    EXPECT_EQ(qv::opencore::printableAscii(" ~\x7f\x1f"), " ~??");
}

TEST(OpenCoreEntries, EnablerKernelAddPassesOpenCoresRules) {
    EXPECT_EQ(qv::test::enablerKernelAddProblems(qv::opencore::enablerKernelAdd()),
              qv::test::Problems{});
}

}  // namespace
