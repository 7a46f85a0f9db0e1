/*
 * Tests building a dummy driver bundle from the working copy area that the WorkingCopy fixture
 * provides. The checks cover which resource names are chosen for the codec kind and driver format,
 * the resources copied, the executable link to the system driver and the generated description.
 * They also cover the cases that yield false and write no description: a missing resource, a
 * plugin without the hardware config personality, and a driver description that XML cannot hold.
 */
#include <gtest/gtest.h>

#include "output/DummyKext.h"
#include "output/WorkingCopyFixture.h"

namespace {

namespace fs = std::filesystem;
using qv::Color;
using qv::ConsoleLine;
using qv::plist::Dictionary;
using qv::test::bytesOf;
using qv::test::namesIn;
using qv::test::WorkingCopy;

TEST(DummyKext, ResourcesFollowTheCodecKindAndTheDriversFormat) {
    using Names = std::vector<std::string>;
    // true selects layouts 5, 7 and 9, and false selects layout3 alone. A second argument of 4
    // gives plain names, while 2 and 0 give .zlib names.
    EXPECT_EQ(qv::output::dummyResourceNames(true, 4),
              (Names{"layout5.xml", "layout7.xml", "layout9.xml", "Platforms.xml"}));
    EXPECT_EQ(
        qv::output::dummyResourceNames(true, 2),
        (Names{"layout5.xml.zlib", "layout7.xml.zlib", "layout9.xml.zlib", "Platforms.xml.zlib"}));
    EXPECT_EQ(qv::output::dummyResourceNames(false, 4), (Names{"layout3.xml", "Platforms.xml"}));
    EXPECT_EQ(qv::output::dummyResourceNames(false, 0),
              (Names{"layout3.xml.zlib", "Platforms.xml.zlib"}));
}

TEST_F(WorkingCopy, DummyKextHasTheResourcesAHighVersionAndALinkToTheSystemDriver) {
    ASSERT_TRUE(qv::output::createDummyFromWorkingCopy(area, true, 2));
    EXPECT_EQ(namesIn(area.dummyResources()),
              (std::vector<std::string>{"Platforms.xml.zlib", "layout5.xml.zlib",
                                        "layout7.xml.zlib", "layout9.xml.zlib"}));
    // The dummy's executable is a symbolic link to the system driver, not a copy.
    const fs::path link = area.dummyMacOS() / "AppleHDA";
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), qv::output::kSystemDriverExecutable);
    auto description = qv::plist::readDictionary(area.dummyKext() / "Contents/Info.plist");
    ASSERT_TRUE(description.ok());
    // The executable name is kept, the versions are set to 999.1.1, and the personalities are the
    // driver's own plus the hardware config one from the plugin.
    EXPECT_EQ(
        *description,
        (Dictionary{
            {"CFBundleExecutable", "AppleHDA"},
            {"CFBundleShortVersionString", "999.1.1"},
            {"CFBundleVersion", "999.1.1fc1"},
            {"IOKitPersonalities",
             Dictionary{{"AppleHDA", Dictionary{{"IOClass", "AppleHDA"}}},
                        {"HDA Hardware Config Resource", qv::test::kHardwareConfigPersonality}}}}));
}

TEST_F(WorkingCopy, MissingResourceStillCopiesTheOthersButGivesNoDummy) {
    // Without layout3.xml the build returns false, yet Platforms.xml is still copied; no
    // description or link is made.
    ASSERT_TRUE(qv::files::removeItem(area.workingResources() / "layout3.xml").ok());
    EXPECT_FALSE(qv::output::createDummyFromWorkingCopy(area, false, 4));
    EXPECT_EQ(namesIn(area.dummyResources()), std::vector<std::string>{"Platforms.xml"});
    EXPECT_FALSE(fs::exists(area.dummyKext() / "Contents/Info.plist"));
    EXPECT_FALSE(fs::is_symlink(area.dummyMacOS() / "AppleHDA"));
}

TEST_F(WorkingCopy, PluginWithoutTheHardwareConfigPersonalityGivesNoDummy) {
    // Rewrites the plugin's description with empty personalities.
    write(area.hardwareConfigInfo(), Dictionary{{"IOKitPersonalities", Dictionary{}}});
    EXPECT_FALSE(qv::output::createDummyFromWorkingCopy(area, false, 4));
    EXPECT_FALSE(fs::exists(area.dummyKext() / "Contents/Info.plist"));
}

// A driver description whose text XML cannot hold: a binary one gives a binary dummy description
// that keeps it; an XML one (a lenient writer's, with the raw character) gives no dummy
// description, never a malformed XML file.
TEST_F(WorkingCopy, DummyDescriptionKeepsTheDriversFormatAndNeverWritesMalformedXml) {
    // The key holds a control character and the value holds CR LF; a binary property list can
    // store both.
    const Dictionary driver{{"CFBundleExecutable", "AppleHDA"}, {"Key\x03", "value\r\n"}};
    ASSERT_TRUE(qv::plist::writeFile(area.workingInfo(), driver, qv::plist::Format::Binary));
    ASSERT_TRUE(qv::output::createDummyFromWorkingCopy(area, true, 2));
    auto binary = qv::plist::readDictionaryFile(area.dummyKext() / "Contents/Info.plist");
    ASSERT_TRUE(binary) << binary.error();
    EXPECT_EQ(binary->format, qv::plist::Format::Binary);
    // The odd key and value survive into the dummy's binary description.
    EXPECT_EQ(*binary->root.string("Key\x03"), "value\r\n");

    // Removes the first dummy, so the later absence check shows nothing was written this time.
    ASSERT_TRUE(qv::files::removeItem(area.dummyKext()));
    // Hand-written XML with a raw control character in a key.
    ASSERT_TRUE(qv::files::writeTextAtomically(
        area.workingInfo(),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>CFBundleExecutable</key><string>AppleHDA</string>"
        "<key>Key\x03</key><string>v</string></dict></plist>\n"));
    EXPECT_FALSE(qv::output::createDummyFromWorkingCopy(area, true, 2));
    EXPECT_FALSE(fs::exists(area.dummyKext() / "Contents/Info.plist"));
}

}  // namespace
