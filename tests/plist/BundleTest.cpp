/*
 * Checks that bundleExecutablePath reads CFBundleExecutable from the bundle's Contents/Info.plist
 * and places it under Contents/MacOS. It gives nullopt when the plist is missing, when the name is
 * empty or leads out of the folder, and when the value is not a string.
 */
#include <gtest/gtest.h>

#include "plist/Bundle.h"
#include "plist/Codec.h"
#include "support/TemporaryFolder.h"

namespace qv::plist {
namespace {

namespace fs = std::filesystem;

TEST(Bundle, BundleExecutableComesFromInfoPlist) {
    test::TemporaryFolder folder;
    const auto bundle = folder / "AppleHDA.kext";
    // No Info.plist exists yet, so no path can be made.
    EXPECT_EQ(bundleExecutablePath(bundle), std::nullopt);
    fs::create_directories(bundle / "Contents");
    const auto info = bundle / "Contents/Info.plist";
    ASSERT_TRUE(writeFile(info, Value(Dictionary{{"CFBundleExecutable", "AppleHDA"}})));
    EXPECT_EQ(bundleExecutablePath(bundle), bundle / "Contents/MacOS/AppleHDA");
    for (const char* name : {"", "..", "../../etc/passwd"}) {
        ASSERT_TRUE(writeFile(info, Value(Dictionary{{"CFBundleExecutable", name}})));
        EXPECT_EQ(bundleExecutablePath(bundle), std::nullopt) << name;
    }
    ASSERT_TRUE(writeFile(info, Value(Dictionary{{"CFBundleExecutable", 1}})));
    EXPECT_EQ(bundleExecutablePath(bundle), std::nullopt);
}

}  // namespace
}  // namespace qv::plist
