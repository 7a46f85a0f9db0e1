#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "AlcTreeFixture.h"
#include "applealc/FolderMatch.h"
#include "applealc/TreeReader.h"
#include "support/FolderContents.h"
#include "support/TemporaryFolder.h"

namespace qv::applealc {
namespace {

namespace fs = std::filesystem;

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The tree is read from its Resources folder or the source folder above it: vendors, codec
// folders with their full codec IDs, revisions and files, and PinConfigs' entries.
TEST(AppleAlcTree, ReadsResourcesOrTheSourceFolderAboveIt) {
    qv::test::TemporaryFolder folder;
    test::writeTree(folder / "AppleALC/Resources");
    for (const fs::path& given : {folder / "AppleALC", folder / "AppleALC/Resources"}) {
        SCOPED_TRACE(given.string());
        Result<Tree> tree = readTree(given);
        ASSERT_TRUE(tree.ok()) << tree.error();
        EXPECT_EQ(tree->resources, folder / "AppleALC/Resources");
        EXPECT_TRUE(tree->problems.empty());
        ASSERT_EQ(tree->folders.size(), 3u);
        const CodecFolder& alc887 = tree->folders[1];
        EXPECT_EQ(alc887.name, "ALC887");
        EXPECT_EQ(alc887.codecId, 0x10ec0887u);
        EXPECT_EQ(alc887.layouts.size(), 10u);
        EXPECT_EQ(alc887.layouts[0].path, "layout1.xml.zlib");
        EXPECT_EQ(alc887.platforms[0].path, "PlatformsT.xml.zlib");
        EXPECT_EQ(tree->folders[2].revisions, std::vector<std::uint32_t>{0x100302});
        // Every layout but 4 has an entry; 15 has two.
        EXPECT_EQ(tree->pinConfigs.size(), 12u);
    }
}

// The folders for a codec go by its full codec ID and, where a folder lists revisions, by its
// revision.
TEST(AppleAlcTree, FoldersApplyByCodecIdAndRevision) {
    qv::test::TemporaryFolder folder;
    test::writeTree(folder.path());
    const Tree tree = *readTree(folder.path());
    const auto names = [&](std::uint32_t codecId, std::uint32_t revision) {
        std::vector<std::string> found;
        for (const CodecFolder* match : foldersFor(tree, codecId, revision)) {
            found.push_back(match->name);
        }
        return found;
    };
    EXPECT_EQ(names(0x10ec0887, 0x100101), std::vector<std::string>{"ALC887"});
    EXPECT_EQ(names(0x10ec0887, 0x100302), (std::vector<std::string>{"ALC887", "ALC887-VD"}));
    EXPECT_EQ(names(0x10ec0269, 0), std::vector<std::string>{"ALC269"});
    EXPECT_TRUE(names(0x10ec0888, 0).empty());
    EXPECT_TRUE(names(0x11ec0887, 0).empty()) << "another vendor's codec";
}

// A folder that is not such a tree says what it lacks.
TEST(AppleAlcTree, RefusesAFolderThatIsNotATree) {
    qv::test::TemporaryFolder folder;
    fs::create_directories(folder / "empty");
    fs::create_directories(folder / "noPins");
    writeText(folder / "noPins/Vendors.plist", "<dict/>");
    fs::create_directories(folder / "noCodecs/PinConfigs.kext/Contents");
    writeText(folder / "noCodecs/Vendors.plist", "<dict/>");
    writeText(folder / "noCodecs/PinConfigs.kext/Contents/Info.plist", "<dict/>");
    const struct {
        const char* folder;
        const char* says;
    } cases[] = {
        {"empty", "neither it nor its Resources folder has Vendors.plist"},
        {"noPins", "has Vendors.plist but no PinConfigs.kext/Contents/Info.plist"},
        {"noCodecs", "it has no codec folder with an Info.plist"},
        {"missing", "is not a folder"},
    };
    for (const auto& c : cases) {
        Result<Tree> tree = readTree(folder / c.folder);
        ASSERT_FALSE(tree.ok()) << c.folder;
        EXPECT_NE(tree.error().find(c.says), std::string::npos) << tree.error();
    }
}

// A damaged file or entry is named with what is wrong, and the rest of the tree is read; the
// tree is never written.
TEST(AppleAlcTree, NamesDamagedFilesAndReadsTheRest) {
    qv::test::TemporaryFolder folder;
    test::writeTree(folder.path());
    writeText(folder / "ALC887-VD/Info.plist", "<dict><key>CodecID</key><integer>x</integer>");
    writeText(folder / "ALC269/Info.plist",
              "<dict><key>CodecID</key><integer>617</integer><key>Vendor</key><string>Realtek"
              "</string><key>Files</key><dict><key>Layouts</key><array><dict><key>Id</key>"
              "<string>1</string></dict></array></dict></dict>");
    const std::map<fs::path, std::string> before = qv::test::folderContents(folder.path());
    Result<Tree> tree = readTree(folder.path());
    ASSERT_TRUE(tree.ok()) << tree.error();
    EXPECT_EQ(qv::test::folderContents(folder.path()), before);
    ASSERT_EQ(tree->problems.size(), 2u);
    EXPECT_TRUE(tree->problems[0].starts_with("ALC269/Info.plist: Files → Layouts[0]: "))
        << tree->problems[0];
    EXPECT_TRUE(tree->problems[1].starts_with("ALC887-VD/Info.plist: ")) << tree->problems[1];
    ASSERT_EQ(tree->folders.size(), 2u);
    EXPECT_TRUE(tree->folders[0].layouts.empty());
    EXPECT_EQ(tree->folders[1].layouts.size(), 10u);
}

}  // namespace
}  // namespace qv::applealc
