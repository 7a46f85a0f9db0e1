/*
 * Checks the functions that take files the user dropped and copy them into the resource folders of
 * the fixture's working copy and dummy kext, each file reported as a green or red console line
 * that the fixture records for log(). Each test starts from a fresh WorkingCopy whose dummy
 * folders are created first. The number passed with the files picks the format: with 2, layouts
 * and the platform file are written zlib-compressed as ".zlib" files; with 4, they are copied as
 * they are. A call returns false when no matching file is given or any matching file fails.
 */
#include <gtest/gtest.h>

#include "output/DummyKext.h"
#include "output/UserFiles.h"
#include "output/WorkingCopyFixture.h"
#include "patch/Compression.h"

namespace {

namespace fs = std::filesystem;
using qv::Color;
using qv::ConsoleLine;
using qv::plist::Dictionary;
using qv::test::bytesOf;
using qv::test::namesIn;
using qv::test::WorkingCopy;

// Dummy folders must exist before any copy, since the tests read results back from
// area.dummyResources(); a failure here stops the test.
struct UserFiles : WorkingCopy {
    void SetUp() override {
        WorkingCopy::SetUp();
        ASSERT_TRUE(qv::output::createDummyFolders(area).ok());
    }
};

TEST_F(UserFiles, LayoutsAreCompressedIntoBothBundles) {
    const std::vector<std::string> files{userFile("layout3.xml", "three"),
                                         userFile("notes.txt", "x"),
                                         userFile("layout12.xml", "twelve")};
    // notes.txt matches no layout name, so it is skipped without a log line: the log holds only
    // the two layout lines.
    EXPECT_TRUE(qv::output::copyUserLayouts(files, area, 2, console));
    for (const auto& [name, content] :
         {std::pair{"layout3.xml.zlib", "three"}, {"layout12.xml.zlib", "twelve"}}) {
        // Each layout lands in both resource folders, and inflating either copy gives back the
        // dropped text.
        for (const fs::path& resources : {area.workingResources(), area.dummyResources()}) {
            auto bytes = qv::files::readBytes(resources / name);
            ASSERT_TRUE(bytes.ok()) << resources / name;
            EXPECT_EQ(qv::compression::zlibInflate(*bytes), bytesOf(content));
        }
    }
    EXPECT_EQ(log(),
              (std::vector<ConsoleLine>{{"layout3.xml compressed and copied!\n", Color::Green},
                                        {"layout12.xml compressed and copied!\n", Color::Green}}));
}

TEST_F(UserFiles, PlainLayoutsReplaceTheDriversOwn) {
    const std::vector<std::string> files{userFile("layout5.xml", "mine")};
    EXPECT_TRUE(qv::output::copyUserLayouts(files, area, 4, console));
    EXPECT_EQ(*qv::files::readBytes(area.workingResources() / "layout5.xml"), bytesOf("mine"));
    EXPECT_EQ(*qv::files::readBytes(area.dummyResources() / "layout5.xml"), bytesOf("mine"));
    EXPECT_EQ(log(), (std::vector<ConsoleLine>{{"layout5.xml copied!\n", Color::Green}}));
}

// A list with no layout file fails without logging anything; a list where one file fails still
// copies the others, but the whole call returns false.
TEST_F(UserFiles, LayoutsNeedOneAndAllToSucceed) {
    EXPECT_FALSE(qv::output::copyUserLayouts({userFile("Platforms.xml", "p")}, area, 2, console));
    EXPECT_TRUE(log().empty());

    // This path is never created, so reading it fails; it comes first to show that a later file is
    // still copied after a failure.
    const std::string unreadable = (folder / "user/gone/layout7.xml").string();
    const std::vector<std::string> files{unreadable, userFile("layout9.xml", "nine")};
    EXPECT_FALSE(qv::output::copyUserLayouts(files, area, 4, console));
    // The same unreadable file gives a different red line per format: "copyng" for the plain copy,
    // "compressing" for the compressed one.
    EXPECT_FALSE(qv::output::copyUserLayouts(files, area, 2, console));
    EXPECT_EQ(log(),
              (std::vector<ConsoleLine>{{"Error copyng layout7.xml..\n", Color::Red},
                                        {"layout9.xml copied!\n", Color::Green},
                                        {"Error compressing layout7.xml\n", Color::Red},
                                        {"layout9.xml compressed and copied!\n", Color::Green}}));
}

// A dropped file past the resource limit is refused before it is read or copied, in either
// format, with a red line naming it and the limit.
TEST_F(UserFiles, DroppedFilesPastTheLimitAreRefused) {
    // One byte past 64 MiB, the limit named in the refusal; resize_file makes the size without
    // writing any content.
    const fs::path huge = userFile("layout7.xml", "");
    fs::resize_file(huge, (std::uintmax_t{64} << 20) + 1);
    const std::string refusal =
        huge.string() + ": larger than 64 MiB, the most read of such a file\n";
    EXPECT_FALSE(qv::output::copyUserLayouts({huge.string()}, area, 4, console));
    EXPECT_FALSE(qv::output::copyUserLayouts({huge.string()}, area, 2, console));
    EXPECT_EQ(log(), (std::vector<ConsoleLine>{{refusal, Color::Red},
                                               {"Error copyng layout7.xml..\n", Color::Red},
                                               {refusal, Color::Red},
                                               {"Error compressing layout7.xml\n", Color::Red}}));
    // The dummy resources stay empty, so the refusal came before anything was copied.
    EXPECT_EQ(namesIn(area.dummyResources()), std::vector<std::string>{});
}

// Of the two Platforms.xml files, only the first is used in each format; the second's content
// never appears.
TEST_F(UserFiles, FirstPlatformFileIsUsedInEitherFormat) {
    const std::vector<std::string> files{userFile("a/Platforms.xml", "first"),
                                         userFile("b/Platforms.xml", "second")};
    EXPECT_TRUE(qv::output::copyUserPlatform(files, area, 4, console));
    EXPECT_EQ(*qv::files::readBytes(area.dummyResources() / "Platforms.xml"), bytesOf("first"));
    EXPECT_TRUE(qv::output::copyUserPlatform(files, area, 2, console));
    EXPECT_EQ(qv::compression::zlibInflate(
                  *qv::files::readBytes(area.workingResources() / "Platforms.xml.zlib")),
              bytesOf("first"));
    // A list lacking any Platforms.xml fails with a red "not found" line.
    EXPECT_FALSE(qv::output::copyUserPlatform({userFile("layout3.xml", "l")}, area, 2, console));
    EXPECT_EQ(log(),
              (std::vector<ConsoleLine>{{"Platforms.xml and copied!\n", Color::Green},
                                        {"Platforms.xml compressed and copied!\n", Color::Green},
                                        {"Platforms.xml not found..\n", Color::Red}}));
}

// Info.plist is written to area.hardwareConfigInfo(); an empty list logs "not found", while a path
// that does not exist logs a copy error.
TEST_F(UserFiles, HardwareConfigGoesIntoTheWorkingCopyOnly) {
    const std::string info = userFile("Info.plist", "user description");
    EXPECT_TRUE(qv::output::copyUserHardwareConfig({info}, area, console));
    EXPECT_EQ(*qv::files::readBytes(area.hardwareConfigInfo()), bytesOf("user description"));
    EXPECT_FALSE(qv::output::copyUserHardwareConfig({}, area, console));
    EXPECT_FALSE(qv::output::copyUserHardwareConfig({(folder / "missing/Info.plist").string()},
                                                    area, console));
    EXPECT_EQ(log(), (std::vector<ConsoleLine>{{"Info.plist copied!\n", Color::Green},
                                               {"Info.plist not found..\n", Color::Red},
                                               {"Error copying Info.plist..\n", Color::Red}}));
}

}  // namespace
