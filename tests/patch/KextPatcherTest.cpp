/*
 * Tests patchKextAtPath. It takes a kext bundle or a plain file, a list of Find/Replace hex
 * patches and a console, and returns the patched executable bytes or an empty result. Each test
 * builds its input in a temporary folder with writeInfo and writeExecutable, calls the patcher,
 * and then compares the returned bytes and the captured console lines. The patched bytes are only
 * returned, so the executable on disk keeps its original content. Each refusal leaves a red line
 * that gives the reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ConsoleCapture.h"
#include "patch/BinaryPatcher.h"
#include "platform/Files.h"
#include "plist/Codec.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using qv::Color;
using qv::ConsoleLine;
using qv::patch::patchKextAtPath;
using qv::plist::Array;
using qv::plist::Data;
using qv::plist::Dictionary;

// The Find pattern "8508ec10" matches bytes 1 to 4 exactly once, so only those four bytes change
// to "6902ec10", and the leading 0x00 and trailing 0x01 stay as they are.
const Data kExecutable = {0x00, 0x85, 0x08, 0xec, 0x10, 0x01};
const Data kPatched = {0x00, 0x69, 0x02, 0xec, 0x10, 0x01};
const Array kPatches = {Dictionary{{"Find", "8508ec10"}, {"Replace", "6902ec10"}}};

struct KextPatcherTest : ::testing::Test {
    qv::test::ConsoleCapture capture;
    qv::test::TemporaryFolder folder;
    // This only names the path; the bundle's folders exist once writeInfo has created them.
    fs::path bundle = folder / "AppleHDA.kext";

    // Contents/MacOS is created here as well, so a later writeExecutable inside the bundle has a
    // parent folder; a failed ASSERT in this helper leaves only the helper, not the test.
    void writeInfo(const Dictionary& info) {
        fs::create_directories(bundle / "Contents/MacOS");
        ASSERT_TRUE(qv::plist::writeFile(bundle / "Contents/Info.plist", info));
    }
    void writeExecutable(const fs::path& path) {
        ASSERT_TRUE(qv::files::writeBytesAtomically(path, kExecutable));
    }
};

TEST_F(KextPatcherTest, BundleExecutableIsPatchedAndLeftAsItWasOnDisk) {
    writeInfo({{"CFBundleExecutable", "AppleHDA"}});
    writeExecutable(bundle / "Contents/MacOS/AppleHDA");
    EXPECT_EQ(patchKextAtPath(bundle, &kPatches, capture.console), kPatched);
    EXPECT_EQ(qv::files::readBytes(bundle / "Contents/MacOS/AppleHDA").value(), kExecutable);
    EXPECT_EQ(capture.lines(),
              (std::vector<ConsoleLine>{{"occurrences 1 patched!", Color::Green}}));
}

// A path that is not a bundle is patched as its own executable, with a red notice printed before
// the success line.
TEST_F(KextPatcherTest, PlainFileIsPatchedAsItsOwnExecutableAfterANotice) {
    writeExecutable(folder / "AppleHDA");
    EXPECT_EQ(patchKextAtPath(folder / "AppleHDA", &kPatches, capture.console), kPatched);
    EXPECT_EQ(capture.lines(),
              (std::vector<ConsoleLine>{{"AppleHDA is not a kext ..", Color::Red},
                                        {"occurrences 1 patched!", Color::Green}}));
}

TEST_F(KextPatcherTest, MissingListOrPathIsRefused) {
    writeExecutable(folder / "AppleHDA");
    EXPECT_FALSE(patchKextAtPath(folder / "AppleHDA", nullptr, capture.console));
    EXPECT_FALSE(patchKextAtPath(folder / "Missing.kext", &kPatches, capture.console));
    // A link whose target does not exist gets the same refusal as a path that was never created.
    fs::create_symlink(folder / "nowhere", folder / "Dangling.kext");
    EXPECT_FALSE(patchKextAtPath(folder / "Dangling.kext", &kPatches, capture.console));
    EXPECT_EQ(capture.lines(),
              (std::vector<ConsoleLine>{{"No patch specified, aborting.", Color::Red},
                                        {"No kexts to patch...", Color::Red},
                                        {"No kexts to patch...", Color::Red}}));
}

TEST_F(KextPatcherTest, BundleWithoutItsExecutableIsRefusedWithTheBundleName) {
    fs::create_directories(bundle);
    // Even with a trailing slash, the refusal names the bundle as AppleHDA.kext, as the three
    // identical lines expected below show.
    EXPECT_FALSE(patchKextAtPath(bundle.string() + "/", &kPatches, capture.console))
        << "no Info.plist";
    writeInfo({{"CFBundleIdentifier", "com.apple.driver.AppleHDA"}});
    EXPECT_FALSE(patchKextAtPath(bundle, &kPatches, capture.console)) << "no executable named";
    writeInfo({{"CFBundleExecutable", "AppleHDA"}});
    EXPECT_FALSE(patchKextAtPath(bundle, &kPatches, capture.console)) << "named but missing";
    const ConsoleLine refusal{"AppleHDA.kext has no executable, aborting.", Color::Red};
    EXPECT_EQ(capture.lines(), (std::vector<ConsoleLine>{refusal, refusal, refusal}));
}

TEST_F(KextPatcherTest, UnreadableExecutableIsRefused) {
    writeInfo({{"CFBundleExecutable", "AppleHDA"}});
    // A folder stands where the executable should be, so the name resolves but loading the file
    // fails.
    fs::create_directories(bundle / "Contents/MacOS/AppleHDA");
    EXPECT_FALSE(patchKextAtPath(bundle, &kPatches, capture.console));
    EXPECT_EQ(capture.lines(),
              (std::vector<ConsoleLine>{
                  {"Oops, problem loading the executable, aborting.", Color::Red}}));
}

// A (sparse) executable past 512 MiB is refused by its size, the limit named, nothing read.
TEST_F(KextPatcherTest, ExecutablePastTheLimitIsRefusedNamingTheLimit) {
    writeInfo({{"CFBundleExecutable", "AppleHDA"}});
    const fs::path executable = bundle / "Contents/MacOS/AppleHDA";
    writeExecutable(executable);
    // Shifting 100 by 30 gives 100 GiB, far past 512 MiB. The size message comes first, and the
    // generic loading failure follows it.
    fs::resize_file(executable, std::uintmax_t{100} << 30);
    EXPECT_FALSE(patchKextAtPath(bundle, &kPatches, capture.console));
    EXPECT_EQ(capture.lines(),
              (std::vector<ConsoleLine>{
                  {executable.string() + ": larger than 512 MiB, the most read of such a file",
                   Color::Red},
                  {"Oops, problem loading the executable, aborting.", Color::Red}}));
}

}  // namespace
