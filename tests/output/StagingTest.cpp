#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "output/OutputFiles.h"
#include "output/OutputParts.h"
#include "output/PatchRunFixture.h"
#include "output/Staging.h"
#include "platform/Files.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using qv::test::namesIn;
using qv::test::textOf;

void write(const fs::path& file, const std::string& text) {
    ASSERT_TRUE(qv::files::createFolder(file.parent_path(), true).ok());
    ASSERT_TRUE(qv::files::writeTextAtomically(file, text).ok());
}

// A staged item replaces the item of its name whole (nothing of an earlier bundle's content
// stays inside it), the rest of the output folder is kept, and no staging or set-aside folder
// is left behind.
TEST(Staging, StagedItemsReplaceTheirNamesWholeAndLeaveTheRestAlone) {
    qv::test::TemporaryFolder temp;
    const fs::path root = temp / "OstrelAudio";
    write(root / "10ec0887/Clover/aDummyHDA.kext/old-only", "earlier");
    write(root / "10ec0892/Clover/config.plist", "another codec's");

    auto staging = qv::output::makeStagingFolder(root / "");
    ASSERT_TRUE(staging) << staging.error();
    EXPECT_EQ(staging->parent_path(), temp.path()) << "beside the root, even named with a slash";
    EXPECT_TRUE(staging->filename().string().starts_with(".OstrelAudio.staging-"));
    write(*staging / "10ec0887/Clover/aDummyHDA.kext/Info.plist", "new");
    write(*staging / "DUVIdovezi7/DUVIdovezi.kext", "enabler");
    const qv::output::StagedOutputs staged{
        *staging, {"10ec0887/Clover/aDummyHDA.kext", "DUVIdovezi7/DUVIdovezi.kext"}};

    ASSERT_TRUE(
        qv::output::moveStagedOutputs(staged, root, qv::output::holdOutputFolder(root)).ok());
    EXPECT_EQ(namesIn(root / "10ec0887/Clover/aDummyHDA.kext"),
              std::vector<std::string>{"Info.plist"});
    EXPECT_EQ(textOf(root / "DUVIdovezi7/DUVIdovezi.kext"), "enabler");
    EXPECT_EQ(textOf(root / "10ec0892/Clover/config.plist"), "another codec's");
    EXPECT_EQ(namesIn(root / "10ec0887/Clover"), std::vector<std::string>{"aDummyHDA.kext"});
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"OstrelAudio"});
}

// A pid that no process has: a child that has already ended and been reaped.
pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

// A killed run leaves its staging folder behind; the next run removes it, but never the staging
// folder of a run still under way, nor anything else beside the output folder.
TEST(Staging, AbandonedStagingFoldersAreRemovedAndLiveOnesKept) {
    qv::test::TemporaryFolder temp;
    const fs::path root = temp / "OstrelAudio";
    const fs::path abandoned =
        temp / (".OstrelAudio.staging-" + std::to_string(endedProcess()) + "-AbCdEf");
    const fs::path live = temp / (".OstrelAudio.staging-" + std::to_string(::getpid()) + "-GhIjKl");
    write(abandoned / "DUVIdovezi7/DUVIdovezi.kext", "left behind");
    write(live / "DUVIdovezi5/DUVIdovezi.kext", "under way");
    write(temp / ".OstrelAudio.staging-notes", "the user's");

    auto staging = qv::output::makeStagingFolder(root);
    ASSERT_TRUE(staging) << staging.error();
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_EQ(textOf(live / "DUVIdovezi5/DUVIdovezi.kext"), "under way");
    EXPECT_EQ(textOf(temp / ".OstrelAudio.staging-notes"), "the user's");
    EXPECT_TRUE(fs::is_directory(*staging));
    EXPECT_EQ(fs::status(*staging).permissions() & fs::perms::all, fs::perms::owner_all);
}

// While a run holds the output folder for its move, no other run holds it, however it names the
// folder, and the recovery of abandoned moves there is left to the holder; the hold ends with
// its holder.
TEST(Staging, HeldOutputFolderIsHeldOnceAndRecoveredOnlyByItsHolder) {
    qv::test::TemporaryFolder temp;
    const fs::path root = temp / "OstrelAudio";
    const fs::path abandoned =
        temp / (".OstrelAudio.staging-" + std::to_string(endedProcess()) + "-AbCdEf");
    write(abandoned / "DUVIdovezi7/DUVIdovezi.kext", "left behind");
    {
        const qv::output::OutputFolderHold held = qv::output::holdOutputFolder(root);
        EXPECT_FALSE(qv::output::tryToHoldOutputFolder(root));
        EXPECT_FALSE(qv::output::tryToHoldOutputFolder(root / ""));
        qv::output::recoverAbandonedRuns(root);
        EXPECT_TRUE(fs::exists(abandoned)) << "another run's move may be under way";
        qv::output::recoverAbandonedRuns(root, held);
        EXPECT_FALSE(fs::exists(abandoned));
    }
    EXPECT_TRUE(qv::output::tryToHoldOutputFolder(root));
}

// Each part's heading is its path, which is never broken; the text under it is wrapped.
TEST(Staging, ReadmeSaysWhereEachPartGoesInLinesOfReadableLength) {
    const std::vector<qv::output::OutputPart> parts{
        qv::output::describeOutput("10ec0887/2.4.1fc1/Clover/aDummyHDA.kext"),
        qv::output::describeOutput("DUVIdovezi12/DUVIdovezi.kext")};
    const std::string readme = qv::output::readmeText(parts);
    EXPECT_NE(readme.find("\nDUVIdovezi12/DUVIdovezi.kext: the enabler kext for layout-id 12\n"),
              std::string::npos)
        << readme;
    std::istringstream lines(readme);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("  ")) {
            EXPECT_LE(line.size(), 78u) << line;
        }
    }
    EXPECT_EQ(qv::output::summaryText("/out", parts),
              "\nWritten to /out:"
              "\n  10ec0887/2.4.1fc1/Clover/aDummyHDA.kext: the dummy driver with the patched "
              "resources"
              "\n    macOS up to 10.15: in /Library/Extensions; from macOS 11: not known to work "
              "(see README.txt)"
              "\n  DUVIdovezi12/DUVIdovezi.kext: the enabler kext for layout-id 12");
}

}  // namespace

namespace {

std::string journalLine(char mark, const std::string& item) {
    return std::string(1, mark) + " " + item + "\n";
}

}  // namespace

// A run killed at any moment of its move leaves the output folder for the next run to bring back
// exactly as it was before, or, once every item was in place, exactly the complete result.
TEST(Staging, MoveOfAKilledRunIsUndoneOrFinishedByTheNextRun) {
    const std::vector<std::string> items = {"10ec0887/2.4.1fc1/Clover/aDummyHDA.kext",
                                            "DUVIdovezi7/DUVIdovezi.kext", "README.txt"};
    // Each step of the move: the first `moved` items in place, the next one set aside or not.
    for (int step = 0; step <= 2 * static_cast<int>(items.size()) + 1; ++step) {
        SCOPED_TRACE(step);
        qv::test::TemporaryFolder temp;
        const fs::path root = temp / "OstrelAudio";
        write(root / items[0] / "Info.plist", "old dummy");
        write(root / "README.txt", "old readme");
        write(root / "10ec0892/kept", "another codec's");
        const auto before = qv::test::treeSnapshot(root);

        const pid_t pid = endedProcess();
        const fs::path staging = temp / (".OstrelAudio.staging-" + std::to_string(pid) + "-abcdef");
        write(staging / items[0] / "Info.plist", "new dummy");
        write(staging / items[1] / "Contents/Info.plist", "enabler");
        write(staging / items[2], "new readme");
        std::string journal = "d " + (root / "DUVIdovezi7").string() + "\n" +
                              journalLine('+', items[0]) + journalLine('-', items[1]) +
                              journalLine('+', items[2]);
        const bool committed = step == 2 * static_cast<int>(items.size()) + 1;
        if (committed) {
            journal += "committed\n";
        }
        write(staging / ".moves", journal);
        const auto aside = [&](const std::string& item) {
            const fs::path destination = root / item;
            return destination.parent_path() /
                   ("." + destination.filename().string() + ".old." + std::to_string(pid));
        };
        for (int done = 0; done < step && done < 2 * static_cast<int>(items.size()); ++done) {
            const std::string& item = items[done / 2];
            if (done % 2 == 0) {
                if (fs::exists(root / item)) {
                    fs::rename(root / item, aside(item));
                }
            } else {
                fs::create_directories((root / item).parent_path());
                fs::rename(staging / item, root / item);
            }
        }
        const auto complete = [&] {
            auto tree = before;
            tree.erase(items[0] + "/Info.plist");
            tree[items[0] + "/Info.plist"] = "new dummy";
            tree["DUVIdovezi7"] = "<folder>";
            tree[items[1]] = "<folder>";
            tree[items[1] + "/Contents"] = "<folder>";
            tree[items[1] + "/Contents/Info.plist"] = "enabler";
            tree["README.txt"] = "new readme";
            return tree;
        }();

        qv::output::recoverAbandonedRuns(root);
        EXPECT_EQ(qv::test::treeSnapshot(root), committed ? complete : before);
        EXPECT_FALSE(fs::exists(staging));
    }
}
