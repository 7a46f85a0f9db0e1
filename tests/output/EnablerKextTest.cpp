/*
 * Tests staging the enabler bundle from the shipped template with a layout-id, and building it
 * into the output folder through run::buildEnabler. The layout-id sits under IOKitPersonalities,
 * DUVIdovezi, HDAProperties as four bytes, least significant first. The folder name is DUVIdovezi
 * followed by the decimal layout. The EnablerAction fixture runs buildEnabler, writes any returned
 * error in red, and reads the console after draining the main queue.
 */
#include <gtest/gtest.h>

#include <functional>

#include "output/EnablerKext.h"
#include "output/OutputFiles.h"
#include "platform/Files.h"
#include "plist/Codec.h"
#include "run/Enabler.h"
#include "support/RunHarness.h"

namespace {

namespace fs = std::filesystem;
using qv::plist::Data;
using qv::plist::Dictionary;
using qv::test::namesIn;
using qv::test::textOf;

// QV_RUNTIME_DIR comes from the build; the template lives there.
const fs::path kTemplate = fs::path(QV_RUNTIME_DIR) / "DUVIdovezi.kext";

Data layoutIdIn(const fs::path& bundle) {
    auto description = qv::plist::readDictionary(bundle / "Contents/Info.plist");
    EXPECT_TRUE(description.ok());
    const Data* bytes = description->dict("IOKitPersonalities")
                            ->dict("DUVIdovezi")
                            ->dict("HDAProperties")
                            ->data("layout-id");
    // An absent layout-id gives empty Data, which can never equal the four bytes the tests expect.
    return bytes ? *bytes : Data{};
}

TEST(EnablerKext, LayoutIdIsTheLayoutAsFourBytesLeastSignificantFirst) {
    qv::test::TemporaryFolder folder;
    const struct {
        std::uint32_t layout;
        const char* folderName;
        Data bytes;
    } cases[] = {{3, "DUVIdovezi3", {0x03, 0, 0, 0}},
                 {28, "DUVIdovezi28", {0x1c, 0, 0, 0}},
                 {0, "DUVIdovezi0", {0, 0, 0, 0}},
                 {4294967295, "DUVIdovezi4294967295", {0xff, 0xff, 0xff, 0xff}}};
    // The same staging path is reused, so each case also checks that staging over an earlier
    // result works.
    for (const auto& c : cases) {
        const fs::path staging = folder / "DUVIdovezi.kext";
        ASSERT_TRUE(qv::output::stageEnabler(kTemplate, staging, c.layout).ok()) << c.layout;
        EXPECT_EQ(layoutIdIn(staging), c.bytes) << c.layout;
        EXPECT_EQ(qv::output::enablerFolderName(c.layout), c.folderName);
    }
}

TEST(EnablerKext, StagingKeepsTheTemplateAndItsOtherProperties) {
    qv::test::TemporaryFolder folder;
    const fs::path staging = folder / "DUVIdovezi.kext";
    ASSERT_TRUE(qv::output::stageEnabler(kTemplate, staging, 7).ok());
    auto original = qv::plist::readDictionary(kTemplate / "Contents/Info.plist");
    auto staged = qv::plist::readDictionary(staging / "Contents/Info.plist");
    ASSERT_TRUE(original.ok() && staged.ok());
    // Staging copies the template and leaves the source unchanged.
    EXPECT_EQ(layoutIdIn(kTemplate), (Data{0, 0, 0, 0})) << "the template itself is not changed";
    // Setting 7 on the template's own description must give exactly the staged one, so staging
    // changes nothing but the layout-id.
    qv::output::setEnablerLayoutId(*original, 7);
    EXPECT_EQ(*staged, *original);
}

TEST(EnablerKext, DescriptionWithoutHdaPropertiesIsRefused) {
    Dictionary description{
        {"IOKitPersonalities", Dictionary{{"DUVIdovezi", Dictionary{{"IOClass", "X"}}}}}};
    const Dictionary before = description;
    // Missing HDAProperties gives false and leaves the description as it was.
    EXPECT_FALSE(qv::output::setEnablerLayoutId(description, 3));
    EXPECT_EQ(description, before);
}

// The enabler on its own, as the enabler sheet and `quorvane enabler` build it.
struct EnablerAction : ::testing::Test {
    qv::test::TestEnvironment env;
    qv::test::RunHarness harness{env};
    // The layout given here is replaced on each call to build.
    qv::run::EnablerRequest request{0, env.paths.outputRoot, env.paths.workArea,
                                    env.paths.resourcesFolder};
    // Builds the enabler as the sheet does, saying why in red when it cannot.
    bool build(std::uint32_t layout) {
        request.layout = layout;
        // On success buildEnabler writes its own green line. On failure the error comes back
        // unprinted, which is why it is written in red here.
        auto built = qv::run::buildEnabler(request, harness.console);
        if (!built) {
            harness.console.appendText(built.error(), qv::Color::Red);
        }
        return built.ok();
    }
    const std::vector<qv::ConsoleLine>& log() {
        // Console output is queued, so it is drained before reading.
        harness.mainQueue.drain();
        return harness.lines->lines();
    }
};

// Whatever stands where the enabler goes (an older enabler, a stray file) is replaced by the
// fresh one, so a success line always means a fresh enabler with the layout.
TEST_F(EnablerAction, EnablerReplacesWhatIsAtItsPlace) {
    const fs::path delivered = env.paths.outputRoot / "DUVIdovezi28/DUVIdovezi.kext";
    const std::vector<std::function<void()>> leftovers = {
        [&] {
            ASSERT_TRUE(build(28));
            ASSERT_TRUE(qv::files::writeTextAtomically(delivered / "Contents/first", "old").ok());
        },
        [&] {
            // Second leftover: a plain file standing at the bundle's path.
            ASSERT_TRUE(qv::files::createFolder(delivered.parent_path(), true).ok());
            ASSERT_TRUE(qv::files::writeTextAtomically(delivered, "junk\n").ok());
        },
    };
    for (std::size_t i = 0; i < leftovers.size(); ++i) {
        // Each case starts from an empty output folder.
        qv::files::discard(env.paths.outputRoot);
        leftovers[i]();
        harness.mainQueue.drain();
        // Cleared so the log holds only the rebuild's lines.
        harness.lines->clear();
        EXPECT_TRUE(build(28)) << i;
        // The extra file is gone, so the old bundle was replaced, not merged into.
        EXPECT_EQ(namesIn(delivered / "Contents"), std::vector<std::string>{"Info.plist"}) << i;
        EXPECT_EQ(layoutIdIn(delivered), (Data{0x1c, 0, 0, 0})) << i;
        EXPECT_EQ(log(), (std::vector<qv::ConsoleLine>{
                             {"\nDUVIdovezi.kext created with layout-id 28!\n", qv::Color::Green}}))
            << i;
    }
}

// A layout folder that cannot be made is a red line and a false answer, never a success line.
TEST_F(EnablerAction, LayoutFolderThatIsAFileIsReported) {
    ASSERT_TRUE(qv::files::createFolder(env.paths.outputRoot, true).ok());
    // A file stands where the layout folder should be made.
    ASSERT_TRUE(qv::files::writeTextAtomically(env.paths.outputRoot / "DUVIdovezi7", "kept").ok());
    EXPECT_FALSE(build(7));
    ASSERT_EQ(log().size(), 1u);
    EXPECT_EQ(log()[0].color, qv::Color::Red);
    // The file in the way is left as it was.
    EXPECT_EQ(textOf(env.paths.outputRoot / "DUVIdovezi7"), "kept");
}

TEST_F(EnablerAction, TemplateWithoutHdaPropertiesGivesTheRedLineAndNoFolder) {
    const fs::path resources = env.root / "resources";
    const fs::path bundle = resources / "DUVIdovezi.kext";
    ASSERT_TRUE(qv::files::createFolder(resources, true).ok());
    // A copy of the template whose description is overwritten with a personality that lacks
    // HDAProperties.
    ASSERT_TRUE(qv::files::copyItem(kTemplate, bundle).ok());
    ASSERT_TRUE(qv::plist::writeFile(
                    bundle / "Contents/Info.plist",
                    Dictionary{{"IOKitPersonalities", Dictionary{{"DUVIdovezi", Dictionary{}}}}})
                    .ok());
    // Points the build at the altered copy instead of the shipped template.
    request.shippedFiles = resources;
    EXPECT_FALSE(build(3));
    // The failed build leaves no layout folder behind.
    EXPECT_FALSE(fs::exists(env.paths.outputRoot / "DUVIdovezi3"));
    EXPECT_EQ(log(), (std::vector<qv::ConsoleLine>{
                         {"\nError creating the DUVIdovezi.kext..\n", qv::Color::Red}}));
}

TEST_F(EnablerAction, UnwritableOutputFolderIsReported) {
    ASSERT_TRUE(qv::files::writeTextAtomically(env.root / "a file", "").ok());
    // The output root lies under a regular file, so it can never be created.
    request.outputRoot = env.root / "a file" / "OstrelAudio";
    EXPECT_FALSE(build(5));
    ASSERT_EQ(log().size(), 1u);
    EXPECT_EQ(log()[0].color, qv::Color::Red);
    EXPECT_TRUE(log()[0].text.starts_with("Error copying DUVIdovezi.kext to ")) << log()[0].text;
}

}  // namespace
