/*
 * Tests the output-folder helpers on their own. OutputFolder maps an item's name to a subfolder of
 * root/codec/version. installItem puts a bundle or file in place by copy or move, replacing an
 * earlier item of that name. WorkingArea.clean removes the run's scratch items. The path-only
 * cases work on paths alone; the others build real trees in a TemporaryFolder and read them back
 * with namesIn and textOf.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "output/OutputFiles.h"
#include "output/OutputFolder.h"
#include "output/WorkingArea.h"
#include "platform/Files.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// These paths are never created; destinationFor works from the item name alone. The match is
// exact: "AppleHDA.kext" goes to "full Patched AppleHDA", but "applehda.kext" falls through to the
// version folder itself, as Info.plist does.
TEST(OutputFolder, ItemsAreSortedByName) {
    const qv::output::OutputFolder out{"/d/OstrelAudio", "10ec0892", "2.4.1fc1"};
    const fs::path version = "/d/OstrelAudio/10ec0892/2.4.1fc1";
    const struct {
        const char* name;
        fs::path folder;
    } cases[] = {{"aDummyHDA.kext", version / "Clover"},
                 {"config.plist", version / "Clover"},
                 {"AppleHDA.kext", version / "full Patched AppleHDA"},
                 {"HDEF_Patch.txt", version / "DSDT Patches"},
                 {"system_IRQ.txt", version / "DSDT Patches"},
                 {"Info.plist", version},
                 {"applehda.kext", version}};
    for (const auto& c : cases) {
        EXPECT_EQ(out.destinationFor(c.name), c.folder) << c.name;
    }
}

// The driver version comes from the bundle being patched: whatever it holds, results land in one
// folder of the codec's folder, never elsewhere.
TEST(OutputFolder, DriverVersionNamesOneFolderBelowTheCodecsFolder) {
    // Traced through the cases, a slash in the version becomes "_", so "/etc" gives "_etc" and
    // "../../.." gives ".._.._..". A version made only of dots has each dot replaced, so ".."
    // gives "__" and "." gives "_". Either way the result stays one level below 10ec0892.
    const struct {
        const char* version;
        fs::path folder;
    } cases[] = {{"2.4.1fc1", "/d/OstrelAudio/10ec0892/2.4.1fc1"},
                 {"/etc", "/d/OstrelAudio/10ec0892/_etc"},
                 {"../../..", "/d/OstrelAudio/10ec0892/.._.._.."},
                 {"..", "/d/OstrelAudio/10ec0892/__"},
                 {".", "/d/OstrelAudio/10ec0892/_"}};
    for (const auto& c : cases) {
        const qv::output::OutputFolder out{"/d/OstrelAudio", "10ec0892", c.version};
        EXPECT_EQ(out.versionFolder(), c.folder) << c.version;
        // Item destinations follow the sanitized folder, so config.plist goes to its Clover
        // subfolder.
        EXPECT_EQ(out.destinationFor("config.plist"), c.folder / "Clover") << c.version;
    }
}

TEST(OutputFolder, CopyReplacesTheItemOfTheSameNameAndKeepsLinks) {
    qv::test::TemporaryFolder root;
    const fs::path bundle = root / "work/aDummyHDA.kext";
    ASSERT_TRUE(qv::files::createFolder(bundle / "Contents/MacOS", true).ok());
    // The link target is absolute. The check after the copy shows that it is copied as a link with
    // the same target, not followed.
    ASSERT_TRUE(qv::files::createSymbolicLink(bundle / "Contents/MacOS/AppleHDA",
                                              "/System/Library/Extensions/AppleHDA.kext/Contents/"
                                              "MacOS/AppleHDA")
                    .ok());
    ASSERT_TRUE(qv::files::writeTextAtomically(bundle / "Contents/Info.plist", "new").ok());
    const fs::path folder = root / "out/Clover";
    ASSERT_TRUE(qv::files::createFolder(folder / "aDummyHDA.kext/Contents", true).ok());
    // The earlier bundle holds a file named old that the new one lacks. Its absence afterwards
    // shows the whole bundle is replaced, not merged, while a neighbouring file stays.
    ASSERT_TRUE(qv::files::writeTextAtomically(folder / "aDummyHDA.kext/old", "old").ok());
    ASSERT_TRUE(qv::files::writeTextAtomically(folder / "neighbour.txt", "stays").ok());

    // The arguments are the source, the root, a folder relative to the root, and the transfer
    // mode. The item keeps its own name in the destination.
    ASSERT_TRUE(
        qv::output::installItem(bundle, root.path(), "out/Clover", qv::output::Transfer::Copy)
            .ok());
    const fs::path link = folder / "aDummyHDA.kext/Contents/MacOS/AppleHDA";
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link),
              "/System/Library/Extensions/AppleHDA.kext/Contents/MacOS/AppleHDA");
    EXPECT_EQ(qv::test::textOf(folder / "aDummyHDA.kext/Contents/Info.plist"), "new");
    EXPECT_FALSE(fs::exists(folder / "aDummyHDA.kext/old"));
    EXPECT_EQ(qv::test::textOf(folder / "neighbour.txt"), "stays");
    // Only the two expected names are present, so any temporary item used while replacing has been
    // removed.
    EXPECT_EQ(qv::test::namesIn(folder),
              (std::vector<std::string>{"aDummyHDA.kext", "neighbour.txt"}))
        << "no staging item is left behind";
}

TEST(OutputFolder, FailedCopyKeepsWhatWasThereAndSaysWhy) {
    qv::test::TemporaryFolder root;
    const fs::path folder = root / "out";
    ASSERT_TRUE(qv::files::createFolder(folder, true).ok());
    ASSERT_TRUE(qv::files::writeTextAtomically(folder / "config.plist", "earlier run").ok());
    // A missing source fails with a message that starts with the item name and the absolute
    // destination folder. The earlier file of that name is left as it was.
    auto copied = qv::output::installItem(root / "missing/config.plist", root.path(), "out",
                                          qv::output::Transfer::Copy);
    ASSERT_FALSE(copied.ok());
    EXPECT_TRUE(copied.error().starts_with("Error copying config.plist to " + folder.string()))
        << copied.error();
    EXPECT_EQ(qv::test::textOf(folder / "config.plist"), "earlier run");

    // Because "a file" is a regular file, "a file/Clover" cannot be made, and installItem must
    // fail rather than write elsewhere.
    ASSERT_TRUE(qv::files::writeTextAtomically(root / "a file", "").ok());
    ASSERT_TRUE(qv::files::writeTextAtomically(root / "config.plist", "new").ok());
    EXPECT_FALSE(qv::output::installItem(root / "config.plist", root.path(), "a file/Clover",
                                         qv::output::Transfer::Copy)
                     .ok());
}

TEST(OutputFolder, MoveTakesTheItemFromItsSourceAndReplacesTheEarlierOne) {
    qv::test::TemporaryFolder root;
    const fs::path bundle = root / "work/AppleHDA.kext";
    ASSERT_TRUE(qv::files::createFolder(bundle / "Contents", true).ok());
    ASSERT_TRUE(qv::files::writeTextAtomically(bundle / "Contents/Info.plist", "new").ok());
    const fs::path folder = root / "out";
    ASSERT_TRUE(qv::files::createFolder(folder / "AppleHDA.kext", true).ok());
    ASSERT_TRUE(qv::files::writeTextAtomically(folder / "AppleHDA.kext/old", "old").ok());

    ASSERT_TRUE(
        qv::output::installItem(bundle, root.path(), "out", qv::output::Transfer::Move).ok());
    EXPECT_FALSE(fs::exists(bundle));
    EXPECT_EQ(qv::test::textOf(folder / "AppleHDA.kext/Contents/Info.plist"), "new");
    EXPECT_EQ(qv::test::namesIn(folder), (std::vector<std::string>{"AppleHDA.kext"}));
    // A second move of the same source fails because the source is gone. The first move's result,
    // checked next, stays in place.
    EXPECT_FALSE(
        qv::output::installItem(bundle, root.path(), "out", qv::output::Transfer::Move).ok())
        << "a source that is gone is an error, and the item in place stays";
    EXPECT_EQ(qv::test::textOf(folder / "AppleHDA.kext/Contents/Info.plist"), "new");
}

TEST(OutputFolder, MoveAcrossFileSystemsCopies) {
    std::string pattern = "/dev/shm/qvtest-XXXXXX";
    struct stat shm {};
    struct stat tmp {};
    qv::test::TemporaryFolder root;
    // mkdtemp makes a unique folder under /dev/shm. Comparing st_dev with the temporary folder's
    // shows whether the two are on different file systems, and the test skips when they are not or
    // when either call fails.
    if (::mkdtemp(pattern.data()) == nullptr || ::stat(pattern.c_str(), &shm) != 0 ||
        ::stat(root.path().c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev) {
        GTEST_SKIP() << "no second file system (/dev/shm) beside the temporary folder";
    }
    const fs::path source = fs::path(pattern) / "AppleHDA.kext";
    ASSERT_TRUE(qv::files::createFolder(source / "Contents", true).ok());
    ASSERT_TRUE(qv::files::writeTextAtomically(source / "Contents/Info.plist", "moved").ok());

    // An empty relative folder puts the item directly in the root.
    const qv::Status moved =
        qv::output::installItem(source, root.path(), {}, qv::output::Transfer::Move);
    // The source's presence is recorded before the /dev/shm folder is removed, so cleanup happens
    // even when the following ASSERT stops the test.
    const bool sourceLeft = fs::exists(source);
    std::error_code ec;
    fs::remove_all(pattern, ec);
    ASSERT_TRUE(moved.ok()) << moved.error();
    EXPECT_FALSE(sourceLeft);
    EXPECT_EQ(qv::test::textOf(root / "AppleHDA.kext/Contents/Info.plist"), "moved");
}

TEST(WorkingArea, CleanRemovesTheRunsItemsOnly) {
    qv::test::TemporaryFolder root;
    const qv::output::WorkingArea area{root.path()};
    for (const char* name : {"Platforms.plist", "layout3.plist", "layout9.plist", "config.plist",
                             "HDEF_Patch.txt", "system_IRQ.txt", "unrelated.txt"}) {
        ASSERT_TRUE(qv::files::writeTextAtomically(root / name, "x").ok());
    }
    // The three bundle paths come from the area itself, so the test follows wherever WorkingArea
    // places them.
    for (const fs::path& bundle : {area.workingCopy(), area.dummyKext(), area.enablerKext()}) {
        ASSERT_TRUE(qv::files::createFolder(bundle / "Contents", true).ok());
    }
    area.clean();
    // A second clean, run on an area already cleared, must leave the same result. Only
    // unrelated.txt, which the run never wrote, remains.
    area.clean();
    EXPECT_EQ(qv::test::namesIn(root.path()), std::vector<std::string>{"unrelated.txt"});
}

}  // namespace
