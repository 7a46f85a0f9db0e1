/*
 * Tests the resource-patching steps of a run against a sample bundle. SetUp writes the bundle into
 * the work area. runFor then points the shared harness request at a catalogue codec entry, or at
 * the user's own resources, before each run. The tests call the layout, platform and
 * hardware-config steps and check the messages the harness recorded and the plists read back from
 * the working copy.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "samplebundle/SampleBundle.h"
#include "support/CatalogueEntry.h"
#include "support/RunHarness.h"

namespace {

namespace fs = std::filesystem;
using namespace qv::test;

// The run patches the resources of its working copy from the catalogue entry of its request, in
// the section of its codec.
class ControllerResourceSteps : public ::testing::Test {
  protected:
    void SetUp() override {
        qv::sample::BundleOptions options;
        options.executableSize = 4096;
        options.layoutCount = 4;
        ASSERT_TRUE(qv::sample::writeBundle(workingCopy, options).ok());
    }
    // A present codec makes the run patch from its catalogue entry, while nullopt switches the
    // request to OwnResources. expected is stored on the context; the tests pass kCompressed for
    // .zlib resources and kPlain for plain .xml ones.
    qv::run::RunContext& runFor(std::optional<qv::run::CatalogueCodec> codec,
                                std::int64_t expected) {
        if (codec) {
            harness.request.resources = *codec;
        } else {
            harness.request.resources = qv::run::OwnResources{};
        }
        qv::run::RunContext& run = harness.context();
        run.expected = expected;
        return run;
    }
    // Reads a resource with the flag set to true, as used for .zlib names. A missing or unreadable
    // file yields an empty Value, so the comparison fails instead of throwing.
    Value inflated(const std::string& name) {
        return readPlist(workingCopy / "Contents/Resources" / name, true).value_or(Value());
    }

    TestEnvironment environment;
    RunHarness harness{environment};
    fs::path workingCopy = environment.paths.workArea / "AppleHDA.kext";
};

TEST_F(ControllerResourceSteps, ALaptopCodecComesFromTheLaptopSection) {
    const Dictionary laptop = codecEntry("Headphone");
    // The leading true selects the laptop section, the same flag the last test relies on for that
    // section.
    auto& run = runFor(qv::run::CatalogueCodec{true, laptop}, kCompressed);

    EXPECT_TRUE(qv::run::patchLayoutXML(run));
    EXPECT_TRUE(qv::run::patchPlatformXML(run));
    EXPECT_TRUE(qv::run::patchAppleHDAHardwareConfigDriverInfo(run));
    // Only two messages are expected, so the hardware-config step succeeds silently here.
    EXPECT_EQ(harness.text(), "layout3.xml.zlib patched!\nPlatforms.xml.zlib patched!\n");
    EXPECT_EQ(inflated("layout3.xml.zlib"), *laptop.find("Layout3"));
    EXPECT_EQ(*inflated("Platforms.xml.zlib").dict()->find("PathMaps"), *laptop.find("PathMaps"));
    EXPECT_TRUE(fs::exists(environment.paths.workArea / "layout3.plist"));
}

TEST_F(ControllerResourceSteps, ADesktopCodecComesFromTheDesktopSectionInPlainForm) {
    // Rebuilds the working copy with shortVersion 2.2.5, after which the step output names plain
    // .xml files and layouts 5, 7 and 9.
    fs::remove_all(workingCopy);
    qv::sample::BundleOptions options;
    options.shortVersion = "2.2.5";
    options.executableSize = 4096;
    options.layoutCount = 4;
    ASSERT_TRUE(qv::sample::writeBundle(workingCopy, options).ok());
    auto& run = runFor(qv::run::CatalogueCodec{false, codecEntry("Speaker")}, kPlain);

    EXPECT_TRUE(qv::run::patchLayoutXML(run));
    EXPECT_TRUE(qv::run::patchPlatformXML(run));
    EXPECT_EQ(harness.text(),
              "layout5.xml patched!\nlayout7.xml patched!\nlayout9.xml patched!\n"
              "Platforms.xml patched!\n");
    EXPECT_EQ(readPlist(workingCopy / "Contents/Resources/layout7.xml", false),
              *codecEntry("Speaker").find("Layout7"));
}

TEST_F(ControllerResourceSteps, NoCatalogueEntry) {
    auto& own = runFor(std::nullopt, kCompressed);
    EXPECT_FALSE(qv::run::patchLayoutXML(own));
    EXPECT_EQ(harness.text(), "") << "a run of the user's files has no layout step, no message";

    // With no entry, both later steps return false and each reports its failure.
    auto& run = runFor(qv::run::CatalogueCodec{true, std::nullopt}, kCompressed);
    EXPECT_FALSE(qv::run::patchPlatformXML(run)) << "the laptop section has no ALC892";
    EXPECT_FALSE(qv::run::patchAppleHDAHardwareConfigDriverInfo(run));
    EXPECT_EQ(harness.text(),
              "failed to patch Platforms.xml.zlib..\n"
              "Problem encountered patching AppleHDAHardwareConfigDriver.kext/Contents/Info.plist, "
              "aborting.\n");
}

}  // namespace
