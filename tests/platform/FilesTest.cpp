/*
 * Tests the file helpers on a temporary folder. copyItem copies a tree keeping links as links, and
 * refuses an existing destination, a missing source or a destination inside the source;
 * copySelfContained keeps only links that stay inside the copy. removeItem, createFolder and
 * createFolderWithin are checked on links, files in the way and paths leaving the root. The byte
 * helpers are checked on atomic replacement, in-place rewriting that keeps the inode, and size
 * limits checked before reading.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "plist/Codec.h"
#include "support/TemporaryFolder.h"

namespace qv::files {
namespace {

// Reads a whole file as text; a file that cannot be opened yields an empty string.
std::string contentOf(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A driver-bundle-like tree: a file, a nested folder, a relative link and a link to an
// absolute target that does not exist (as the dummy kext's executable link is).
void makeTree(const fs::path& root) {
    fs::create_directories(root / "Contents/MacOS");
    std::ofstream(root / "Contents/Info.plist") << "info";
    std::ofstream(root / "Contents/MacOS/AppleHDA") << "binary";
    // The relative link resolves inside the tree; the absolute one names a path the test expects
    // not to exist.
    fs::create_symlink("MacOS/AppleHDA", root / "Contents/relative");
    fs::create_symlink("/System/Library/Extensions/AppleHDA.kext/Contents/MacOS/AppleHDA",
                       root / "Contents/MacOS/dangling");
}

TEST(Files, CopyKeepsLinksAsLinksEvenDanglingAbsoluteOnes) {
    test::TemporaryFolder folder;
    makeTree(folder / "src.kext");
    ASSERT_TRUE(copyItem(folder / "src.kext", folder / "dst.kext"));

    EXPECT_EQ(contentOf(folder / "dst.kext/Contents/MacOS/AppleHDA"), "binary");
    EXPECT_TRUE(fs::is_symlink(folder / "dst.kext/Contents/relative"));
    EXPECT_EQ(fs::read_symlink(folder / "dst.kext/Contents/relative"), "MacOS/AppleHDA");
    const auto dangling = folder / "dst.kext/Contents/MacOS/dangling";
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(fs::read_symlink(dangling),
              "/System/Library/Extensions/AppleHDA.kext/Contents/MacOS/AppleHDA");
    // files::exists looks at the link itself, while fs::exists follows it to the missing target.
    EXPECT_TRUE(files::exists(dangling));
    EXPECT_FALSE(fs::exists(dangling));
}

TEST(Files, CopyRefusesAnExistingDestinationAndAMissingSource) {
    test::TemporaryFolder folder;
    makeTree(folder / "src.kext");
    // A destination that already exists must make the copy fail without touching what it holds.
    fs::create_directory(folder / "dst.kext");
    std::ofstream(folder / "dst.kext/keep") << "kept";
    EXPECT_FALSE(copyItem(folder / "src.kext", folder / "dst.kext"));
    EXPECT_EQ(contentOf(folder / "dst.kext/keep"), "kept");
    EXPECT_FALSE(copyItem(folder / "missing", folder / "other"));
    EXPECT_FALSE(files::exists(folder / "other"));
}

TEST(Files, CopyRefusesAFolderIntoItself) {
    test::TemporaryFolder folder;
    makeTree(folder / "src.kext");
    // The "./" form checks that an extra dot component does not hide that the destination lies
    // under the source.
    for (const char* inside : {"src.kext/Contents/copy", "src.kext/./inner"}) {
        auto status = copyItem(folder / "src.kext", folder / inside);
        ASSERT_FALSE(status) << inside;
        EXPECT_NE(status.error().find("into itself"), std::string::npos) << status.error();
        EXPECT_FALSE(files::exists(folder / inside));
    }
    // "src.kext2" shares the source name's text but is a sibling, so the inside check works on
    // path components rather than string prefixes.
    EXPECT_TRUE(copyItem(folder / "src.kext", folder / "src.kext2"));
}

TEST(Files, CopyOfASingleLinkCopiesTheLink) {
    test::TemporaryFolder folder;
    ASSERT_TRUE(createSymbolicLink(folder / "link", "/nowhere/at/all"));
    ASSERT_TRUE(copyItem(folder / "link", folder / "copy"));
    EXPECT_EQ(fs::read_symlink(folder / "copy"), "/nowhere/at/all");
}

// A self-contained copy keeps a link only when it cannot lead out of the copy; a link that
// leads out is copied as what it leads to; one that leads nowhere or loops is refused.
TEST(Files, SelfContainedCopyKeepsOnlyLinksThatStayInside) {
    struct Case {
        const char* link;
        const char* target;
        const char* expected;  // "link", the copied file's text, or "refused"
    };
    // Traced from src.kext/Contents: "../../Contents/Info.plist" from MacOS resolves back into the
    // tree and is kept, while "../../../outside.txt" lands in the temporary folder and is copied
    // as its content. "top/../outside.txt" looks inside when read as text, but top leads to
    // src.kext, so it too ends at outside.txt. An absolute link into the tree is copied as
    // content. "@/src.kext" and "../.." reach a folder holding the tree and are refused. A link
    // whose text names itself is kept.
    const std::vector<Case> cases = {
        {"Contents/sibling", "Info.plist", "link"},
        {"Contents/MacOS/up", "../../Contents/Info.plist", "link"},
        {"Contents/MacOS/out", "../../../outside.txt", "outside"},
        {"Contents/absolute", "@/outside.txt", "outside"},
        {"Contents/absoluteInside", "@/src.kext/Contents/Info.plist", "info"},
        {"Contents/throughLink", "top/../outside.txt", "outside"},
        {"Contents/loop", "@/src.kext", "refused"},
        {"Contents/around", "../..", "refused"},
        {"Contents/dangling", "/nowhere/at/all", "refused"},
        {"Contents/self", "self", "link"},
    };
    for (const auto& c : cases) {
        test::TemporaryFolder folder;
        makeTree(folder / "src.kext");
        // The dangling absolute link from makeTree is removed so that each case's link alone
        // decides whether the copy is refused.
        fs::remove(folder / "src.kext/Contents/MacOS/dangling");
        std::ofstream(folder / "outside.txt") << "outside";
        // "top" points at src.kext, giving the throughLink case a route out that only following
        // links reveals.
        fs::create_symlink("..", folder / "src.kext/Contents/top");
        std::string target = c.target;
        if (target.starts_with("@")) {
            target = folder.path().string() + target.substr(1);
        }
        fs::create_symlink(target, folder / "src.kext" / c.link);
        // The source is given through a link, which the copy follows: the destination must be a
        // real folder, not a link.
        fs::create_symlink("src.kext", folder / "given");
        const auto copied = copySelfContained(folder / "given", folder / "dst.kext");
        const fs::path result = folder / "dst.kext" / c.link;
        if (std::string(c.expected) == "refused") {
            EXPECT_FALSE(copied) << c.link;
            EXPECT_FALSE(files::exists(folder / "dst.kext")) << c.link;
            continue;
        }
        ASSERT_TRUE(copied) << c.link << ": " << copied.error();
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder / "dst.kext"))) << c.link;
        EXPECT_EQ(contentOf(folder / "dst.kext/Contents/MacOS/AppleHDA"), "binary");
        if (std::string(c.expected) == "link") {
            EXPECT_EQ(fs::read_symlink(result), c.target) << c.link;
        } else {
            EXPECT_FALSE(fs::is_symlink(result)) << c.link;
            EXPECT_EQ(contentOf(result), c.expected) << c.link;
        }
    }
}

TEST(Files, RemoveItemRemovesTheLinkNotItsTarget) {
    test::TemporaryFolder folder;
    makeTree(folder / "target.kext");
    ASSERT_TRUE(createSymbolicLink(folder / "link", folder / "target.kext"));
    ASSERT_TRUE(removeItem(folder / "link"));
    EXPECT_FALSE(files::exists(folder / "link"));
    EXPECT_EQ(contentOf(folder / "target.kext/Contents/MacOS/AppleHDA"), "binary");

    fs::create_directory(folder / "tree");
    // Removing a folder that holds a folder link must delete the link, leaving target.kext's files
    // in place.
    fs::create_directory_symlink(folder / "target.kext", folder / "tree/inner-link");
    ASSERT_TRUE(removeItem(folder / "tree"));
    EXPECT_FALSE(files::exists(folder / "tree"));
    EXPECT_TRUE(fs::exists(folder / "target.kext/Contents/Info.plist"));

    // A dangling link can still be removed, while a path with nothing there is a failure.
    ASSERT_TRUE(removeItem(folder / "target.kext/Contents/MacOS/dangling"));
    EXPECT_FALSE(removeItem(folder / "nothing-here"));
}

TEST(Files, CreateFolderWithAndWithoutIntermediates) {
    test::TemporaryFolder folder;
    // Without intermediates the call fails while a/b is missing. With them an existing folder is
    // accepted, but without them it is not, and a regular file at the path fails even with
    // intermediates.
    EXPECT_FALSE(createFolder(folder / "a/b/c", false));
    EXPECT_TRUE(createFolder(folder / "a/b/c", true));
    EXPECT_TRUE(isDirectory(folder / "a/b/c"));
    EXPECT_TRUE(createFolder(folder / "a/b/c", true));
    EXPECT_FALSE(createFolder(folder / "a/b/c", false));
    std::ofstream(folder / "file") << "x";
    EXPECT_FALSE(createFolder(folder / "file", true));
    EXPECT_FALSE(isDirectory(folder / "file"));
}

// A folder made within a root that was removed meanwhile does not bring the root back.
TEST(Files, CreateFolderWithinNeverMakesTheRoot) {
    test::TemporaryFolder folder;
    const fs::path root = folder / "area";
    // With the root absent the call fails instead of creating the root and the folders under it.
    EXPECT_FALSE(createFolderWithin(root, root / "kext/Contents/MacOS"));
    EXPECT_FALSE(files::exists(root));

    ASSERT_TRUE(createFolder(root, false));
    EXPECT_TRUE(createFolderWithin(root, root / "kext/Contents/MacOS"));
    EXPECT_TRUE(isDirectory(root / "kext/Contents/MacOS"));
    EXPECT_TRUE(createFolderWithin(root, root / "kext/Contents/MacOS"))
        << "an existing folder is fine";
    EXPECT_TRUE(createFolderWithin(root, root));
    std::ofstream(root / "file") << "x";
    // A file on the way, a ".." that climbs out and a path beside the root all fail, and nothing
    // is made outside.
    EXPECT_FALSE(createFolderWithin(root, root / "file/below"));
    EXPECT_FALSE(createFolderWithin(root, root / "../outside"));
    EXPECT_FALSE(createFolderWithin(root, folder / "outside"));
    EXPECT_FALSE(files::exists(folder / "outside"));
}

TEST(Files, AtomicWriteReplacesTheTargetKeepsItsModeAndLeavesNoTemporaryFile) {
    test::TemporaryFolder folder;
    const auto path = folder / "config.plist";
    ASSERT_TRUE(writeTextAtomically(path, "first"));
    // The mode 0640 set between writes must survive the replacement: owner read and write, group
    // read.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(writeTextAtomically(path, "second"));
    EXPECT_EQ(contentOf(path), "second");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only config.plist remains, so no temporary file from the write is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);

    auto bytes = readBytes(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "second");
    EXPECT_FALSE(readBytes(folder / "missing"));
    EXPECT_FALSE(readBytes(folder.path()));
    // Opening a FIFO for reading blocks until a writer appears, so a pipe has to be refused by its
    // type, with "not a regular file".
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    auto pipe = readBytes(folder / "pipe");
    ASSERT_FALSE(pipe);
    EXPECT_NE(pipe.error().find("not a regular file"), std::string::npos);
}

// In place: the same file (inode) holds the new content whatever its length, across blocks.
TEST(Files, RewriteInPlaceGivesTheSameFileTheNewContent) {
    test::TemporaryFolder folder;
    const auto path = folder / "AppleHDA";
    Bytes original(200000);
    for (std::size_t i = 0; i < original.size(); ++i) {
        // The byte at i is i * 7 modulo 256; for i = 70000 that is 16, which the flip below turns
        // into 239.
        original[i] = static_cast<std::uint8_t>(i * 7);
    }
    Bytes changedInSecondBlock = original;
    changedInSecondBlock[70000] ^= 0xff;
    Bytes longer = original;
    longer.insert(longer.end(), 5000, 0x11);
    const Bytes shorter(original.begin(), original.begin() + 100);
    // Each round restores the original with an atomic write, then rewrites in place to the same
    // length, a change past the first block, 5000 more bytes, 100 bytes and nothing, checking that
    // the inode stays the same.
    for (const Bytes& content : {original, changedInSecondBlock, longer, shorter, Bytes{}}) {
        ASSERT_TRUE(writeBytesAtomically(path, original));
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        ASSERT_TRUE(rewriteInPlace(path, content));
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(*readBytes(path), content) << content.size() << " bytes";
    }
    fs::create_symlink(path, folder / "link");
    EXPECT_FALSE(rewriteInPlace(folder / "link", original)) << "a link is not followed";
    // The file behind the link keeps the empty content from the last round, so nothing was written
    // through the link.
    EXPECT_EQ(*readBytes(path), Bytes{});
    EXPECT_FALSE(rewriteInPlace(folder / "missing", original));
    EXPECT_FALSE(rewriteInPlace(folder.path(), original));
}

// A file past the limit is refused by its size, before anything is allocated for it: a sparse
// 100 GB file costs nothing to refuse. The refusal names the file and the limit.
TEST(Files, ReadingRefusesFilesPastTheLimitNamingBoth) {
    test::TemporaryFolder folder;
    std::ofstream(folder / "ten") << "0123456789";
    // A limit equal to the size is accepted: ten bytes pass a limit of 10 and fail one of 9.
    EXPECT_TRUE(readBytes(folder / "ten", 10));
    EXPECT_TRUE(checkSizeLimit(folder / "ten", 10));
    for (const std::size_t limit : {std::size_t{9}, kMaxDumpTextBytes}) {
        const fs::path file = limit == 9 ? folder / "ten" : folder / "huge";
        if (limit != 9) {
            std::ofstream(file).close();
            // 100 << 30 is 107374182400 bytes; the file has that size without its data being
            // written, so only its size can be what refuses it.
            fs::resize_file(file, std::uintmax_t{100} << 30);
        }
        auto refused = readBytes(file, limit);
        ASSERT_FALSE(refused) << limit;
        // readBytes refuses with the same text checkSizeLimit gives, naming the file and then
        // "larger than".
        EXPECT_EQ(refused.error(), checkSizeLimit(file, limit).error());
        EXPECT_NE(refused.error().find(file.string() + ": larger than "), std::string::npos);
    }
    // With no limit given, readBytes uses the one shown as 512 MiB; kMaxResourceBytes is shown as
    // 64 MiB.
    EXPECT_NE(readBytes(folder / "huge").error().find("larger than 512 MiB"), std::string::npos);
    EXPECT_NE(readBytes(folder / "huge", kMaxResourceBytes).error().find("larger than 64 MiB"),
              std::string::npos);
}

TEST(Files, AtomicWriteIntoAMissingFolderFailsWithAReason) {
    test::TemporaryFolder folder;
    // The missing folder makes the write fail, and the reason names the file.
    auto status = writeTextAtomically(folder / "missing/file.txt", "x");
    ASSERT_FALSE(status);
    EXPECT_NE(status.error().find("file.txt"), std::string::npos);
}

}  // namespace
}  // namespace qv::files
