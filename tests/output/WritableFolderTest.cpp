/*
 * Tests outputFolderWriteProblem. It gives no message when an output folder exists or could be
 * made, and otherwise gives a message naming the path in the way. The first test covers plain
 * cases using a file that blocks a path. The second needs a folder the file system can lock, and
 * it is skipped where that cannot be done.
 */
#include "output/WritableFolder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TemporaryFolder.h"
#include "support/UnwritableFolder.h"

namespace {

namespace fs = std::filesystem;
using qv::output::outputFolderWriteProblem;

// Before a run: whether its output folder, or the folder it would be made in, takes a folder.
TEST(OutputFolderWriteProblem, NamesWhatStopsTheOutputs) {
    qv::test::TemporaryFolder root;
    // A plain file at the root blocks both its own path and any path below it.
    std::ofstream(root / "file") << "x";
    const struct {
        fs::path outputRoot;
        std::optional<std::string> problem;
    } cases[] = {
        {root / "OstrelAudio", std::nullopt},
        {root / "missing/below/OstrelAudio", std::nullopt},
        {root / "file", "The output folder " + (root / "file").string() + " is not a folder"},
        {root / "file/OstrelAudio", "The output folder " + (root / "file/OstrelAudio").string() +
                                        " cannot be made: " + (root / "file").string() +
                                        " is not a folder"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outputFolderWriteProblem(c.outputRoot), c.problem) << c.outputRoot;
    }
    // Only the file remains afterwards. No case, not even the creatable ones, left a folder or any
    // other entry behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(root.path()), fs::directory_iterator()), 1)
        << "the check leaves nothing behind";
}

TEST(OutputFolderWriteProblem, AFolderNothingCanBeMadeIn) {
    qv::test::TemporaryFolder root;
    qv::test::UnwritableFolder locked(root / "locked");
    // `made` reports whether the lock took effect. Without it the folder would be writable and
    // both checks below would wrongly pass or fail.
    if (!locked.made) {
        GTEST_SKIP() << "this file system cannot make a folder immutable";
    }
    // Only the start of each message is fixed. The whole message is streamed on failure so the
    // reason after the colon shows.
    const auto itself = outputFolderWriteProblem(locked.path());
    ASSERT_TRUE(itself);
    EXPECT_TRUE(
        itself->starts_with("The output folder " + locked.path().string() + " cannot be written: "))
        << *itself;
    // Below a locked folder, the wording changes to "cannot be made in" followed by the parent.
    const auto inside = outputFolderWriteProblem(locked.path() / "OstrelAudio");
    ASSERT_TRUE(inside);
    EXPECT_TRUE(inside->starts_with("The output folder " +
                                    (locked.path() / "OstrelAudio").string() +
                                    " cannot be made in " + locked.path().string() + ": "))
        << *inside;
}

}  // namespace
