/*
 * Compares the generated HDEF and IRQ patch texts with stored fixture files: one HDEF fixture per
 * layout value and one for no layout. It also checks that placement notes are inserted as comment
 * lines right after the heading, leaving the rest of the text untouched.
 */
#include <gtest/gtest.h>

#include "output/DsdtPatches.h"
#include "output/OutputFiles.h"

namespace {

TEST(DsdtPatches, HdefTextCarriesTheLayoutAsFourBytesLeastSignificantFirst) {
    const struct {
        std::optional<std::int64_t> layout;
        const char* expected;
    } cases[] = {{3, "HDEF_Patch.layout3.txt"},
                 {12, "HDEF_Patch.layout12.txt"},
                 {28, "HDEF_Patch.layout28.txt"},
                 {std::nullopt, "HDEF_Patch.no-layout.txt"}};
    for (const auto& c : cases) {
        const std::string expected = qv::test::outputFixture(c.expected);
        // An empty fixture would make the comparison meaningless, so it fails first.
        ASSERT_FALSE(expected.empty()) << c.expected;
        EXPECT_EQ(qv::output::hdefPatchText(c.layout), expected) << c.expected;
    }
}

// Where the compiled table goes follows the heading as comments; the patch itself is as without.
TEST(DsdtPatches, HdefTextSaysWhereTheCompiledTableGoes) {
    const std::string bare = qv::output::hdefPatchText(7);
    const std::string placed = qv::output::hdefPatchText(7, "Clover: here.\nOpenCore: there.");
    const std::string heading = "# original by Tallowen\n";
    // The index just past the heading line, where the notes must begin.
    const std::size_t at = bare.find(heading) + heading.size();
    // The notes begin with a lone "#" line, and each note line gets a "# " prefix.
    EXPECT_EQ(placed,
              bare.substr(0, at) + "#\n# Clover: here.\n# OpenCore: there.\n" + bare.substr(at));
}

TEST(DsdtPatches, IrqTextIsWrittenAsItStands) {
    EXPECT_EQ(qv::output::irqPatchText(), qv::test::outputFixture("system_IRQ.txt"));
}

}  // namespace
