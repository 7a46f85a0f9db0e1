#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "AlcTreeFixture.h"
#include "applealc/FolderMatch.h"
#include "applealc/TreeProblems.h"
#include "applealc/TreeReader.h"
#include "applealc/TreeSummary.h"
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
    EXPECT_TRUE(tree->problems[0].text.starts_with("ALC269/Info.plist: Files → Layouts[0]: "))
        << tree->problems[0].text;
    EXPECT_EQ(tree->problems[0].folder, "ALC269");
    EXPECT_FALSE(tree->problems[0].damaged);
    EXPECT_TRUE(tree->problems[1].text.starts_with("ALC887-VD/Info.plist: "))
        << tree->problems[1].text;
    EXPECT_TRUE(tree->problems[1].damaged);
    ASSERT_EQ(tree->folders.size(), 2u);
    EXPECT_TRUE(tree->folders[0].layouts.empty());
    EXPECT_EQ(tree->folders[1].layouts.size(), 10u);
}

// Ids as AppleALC's build takes them: integers, or strings holding one; an id no layout can
// have is refused, never wrapped.
TEST(AppleAlcTree, ReadsIdsAsAppleAlcsBuildDoes) {
    const struct {
        const char* id;
        std::optional<std::int64_t> read;
    } cases[] = {
        {"<integer>12</integer>", 12},
        {"<string>12</string>", 12},
        {"<string>012</string>", 12},
        {"<integer>2147483648</integer>", 2147483648},
        {"<integer>4294967296</integer>", std::nullopt},
        {"<integer>-1</integer>", std::nullopt},
        {"<string>12a</string>", std::nullopt},
        {"<string>-12</string>", std::nullopt},
        {"<string></string>", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        qv::test::TemporaryFolder folder;
        test::writeTree(folder.path());
        writeText(folder / "ALC269/Info.plist",
                  std::string("<dict><key>CodecID</key><integer>617</integer><key>Vendor</key>"
                              "<string>Realtek</string><key>Files</key><dict><key>Layouts</key>"
                              "<array><dict><key>Id</key>") +
                      c.id +
                      "<key>Path</key><string>layout1.xml.zlib</string></dict></array>"
                      "</dict></dict>");
        Result<Tree> tree = readTree(folder.path());
        ASSERT_TRUE(tree.ok()) << tree.error();
        const CodecFolder& alc269 = tree->folders[0];
        ASSERT_EQ(alc269.name, "ALC269");
        if (c.read) {
            ASSERT_EQ(alc269.layouts.size(), 1u);
            EXPECT_EQ(alc269.layouts[0].id, *c.read);
            EXPECT_TRUE(tree->problems.empty());
        } else {
            EXPECT_TRUE(alc269.layouts.empty());
            ASSERT_EQ(tree->problems.size(), 1u);
            EXPECT_TRUE(tree->problems[0].text.starts_with("ALC269/Info.plist: Files → Layouts[0]"))
                << tree->problems[0].text;
        }
    }
}

// A codec folder that cannot be looked into is said, not passed over: here its Info.plist is a
// link to itself, which no user (root included) can read.
TEST(AppleAlcTree, AFolderThatCannotBeReadIsNamed) {
    qv::test::TemporaryFolder folder;
    test::writeTree(folder.path());
    fs::remove(folder / "ALC887/Info.plist");
    fs::create_symlink("Info.plist", folder / "ALC887/Info.plist");
    Result<Tree> tree = readTree(folder.path());
    ASSERT_TRUE(tree.ok()) << tree.error();
    ASSERT_EQ(tree->problems.size(), 1u);
    EXPECT_EQ(tree->problems[0].folder, "ALC887");
    EXPECT_TRUE(tree->problems[0].damaged);
    EXPECT_TRUE(tree->problems[0].text.starts_with("ALC887: cannot be read ("))
        << tree->problems[0].text;
    EXPECT_EQ(problemsFor(*tree, 0x10ec0887, "ALC887").damage.size(), 1u);
}

// What a fit of one codec cannot do without is damage for that codec; the problems of other
// codecs' folders are one line.
TEST(AppleAlcTree, ProblemsAsTheyBearOnOneCodec) {
    const struct {
        const char* file;
        const char* text;
        std::uint32_t codec;
        const char* model;
        const char* damage;
        std::size_t elsewhere;
        const char* line;
    } cases[] = {
        {"ALC887/Info.plist", "<dict>", 0x10ec0887, "ALC887", "ALC887/Info.plist: ", 0, ""},
        {"ALC887/Info.plist", "<dict>", 0x10ec0269, "ALC269", "", 1,
         "1 problem of the tree elsewhere (ALC887) passed over: they do not touch this codec's "
         "layouts"},
        // The tree read before any codec is known: every folder's problem is elsewhere.
        {"ALC887/Info.plist", "<dict>", 0, "", "", 1,
         "1 problem in codec folders (ALC887) passed over: each is named when a codec of its "
         "folder is fitted"},
        {"Vendors.plist", "<dict><key>Realtek</key>", 0x10ec0269, "ALC269", "Vendors.plist: ", 0,
         ""},
        {"Vendors.plist", "<dict><key>Realtek</key>", 0, "", "Vendors.plist: ", 0, ""},
        {"PinConfigs.kext/Contents/Info.plist", "<plist><dict>", 0x10ec0269, "ALC269",
         "PinConfigs.kext/Contents/Info.plist: ", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " for " + c.model);
        qv::test::TemporaryFolder folder;
        test::writeTree(folder.path());
        writeText(folder / c.file, c.text);
        Result<Tree> tree = readTree(folder.path());
        ASSERT_TRUE(tree.ok()) << tree.error();
        const CodecProblems problems = problemsFor(*tree, c.codec, c.model);
        if (std::string(c.damage).empty()) {
            EXPECT_TRUE(problems.damage.empty());
        } else {
            ASSERT_EQ(problems.damage.size(), 1u);
            EXPECT_TRUE(problems.damage[0].starts_with(c.damage)) << problems.damage[0];
        }
        EXPECT_EQ(problems.elsewhere, c.elsewhere);
        EXPECT_EQ(elsewhereLine(problems), c.line);
    }
}

// The summary of a tree names in full the problems that bear on the codec in view, and the
// others in their one line.
TEST(AppleAlcTree, SummaryNamesTheProblemsOfTheCodecInView) {
    qv::test::TemporaryFolder folder;
    test::writeTree(folder.path());
    writeText(folder / "ALC887/Info.plist", "<dict>");
    Result<Tree> tree = readTree(folder.path());
    ASSERT_TRUE(tree.ok()) << tree.error();
    const std::string heading = "AppleALC's tree at " + folder.path().string() + ": ";
    const struct {
        std::uint32_t codec;
        const char* model;
        const char* ends;
    } cases[] = {
        {0, "",
         " layouts; 1 problem in codec folders (ALC887) passed over: each is named when a "
         "codec of its folder is fitted."},
        {0x10ec0269, "ALC269",
         " layouts; 1 problem of the tree elsewhere (ALC887) passed over: they do not touch this "
         "codec's layouts."},
        {0x10ec0887, "ALC887", " layouts; 1 problem: ALC887/Info.plist: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const std::string summary = treeSummary(*tree, problemsFor(*tree, c.codec, c.model));
        EXPECT_TRUE(summary.starts_with(heading)) << summary;
        const std::string ends = c.ends;
        EXPECT_NE(summary.find(ends), std::string::npos) << summary;
    }
}

}  // namespace
}  // namespace qv::applealc
