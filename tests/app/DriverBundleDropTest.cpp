#include <gtest/gtest.h>

#include <fstream>

#include "output/DriverBundleCheck.h"
#include "output/PatchRunFixture.h"

namespace {

namespace fs = std::filesystem;

// What is given as the driver bundle is checked as it is given: an empty folder of that name,
// or a bundle without its executable, is refused with its reason, and the bundle in use stays.
struct DriverBundleDrop : qv::test::PatchRunFixture {};

TEST_F(DriverBundleDrop, ARefusedBundleNeverReplacesTheOneInUse) {
    const fs::path good = sampleBundle("2.4.1");
    drop({good.string()});
    ASSERT_EQ(app->AppleHDApath, good.string());

    const fs::path empty = env.root / "empty" / "AppleHDA.kext";
    fs::create_directories(empty);
    const fs::path noExecutable = env.root / "kdk" / "AppleHDA.kext";
    fs::create_directories(noExecutable / "Contents");
    std::ofstream(noExecutable / "Contents/Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleExecutable</key><string>AppleHDA</string></dict></plist>\n";
    for (const fs::path& refused : {empty, noExecutable}) {
        drop({refused.string()});
        const auto problem = qv::output::driverBundleProblem(refused);
        ASSERT_TRUE(problem) << refused;
        EXPECT_TRUE(logged(*problem)) << qv::test::describe(lines());
        EXPECT_TRUE(logged("AppleHDA.kext in use stays " + good.string() + "."))
            << qv::test::describe(lines());
        EXPECT_FALSE(logged(refused.string() + " ready to be patched, please choose a default "
                                               "codec.."));
        EXPECT_EQ(app->AppleHDApath, good.string());
    }
    EXPECT_TRUE(qv::output::driverBundleProblem(empty)->starts_with(
        empty.string() + " is no driver bundle (it has no readable Contents/Info.plist)"));
}

}  // namespace
