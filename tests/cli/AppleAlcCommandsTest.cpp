/*
 * Runs the codec fit, verify and resources commands against a small AppleALC-style tree written
 * into a temporary folder, with a board dump whose codec has a folder in that tree. SetUp writes a
 * fresh tree and dump for each test. The tests check exit codes along with the text or JSON
 * printed: 0 for success, 1 when nothing fits or verify finds an error, and 2 for a usage error.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "applealc/AlcTreeFixture.h"
#include "support/CommandRun.h"
#include "support/TemporaryFolder.h"

// codec fit and codec resources over AppleALC's tree, from the command line.
namespace {

namespace fs = std::filesystem;
using qv::test::runQuorvane;
using qv::test::StandardError;

struct AppleAlcCommands : ::testing::Test {
    qv::test::TemporaryFolder root;
    fs::path tree = root / "AppleALC";
    fs::path dump = root / "board.txt";

    void SetUp() override {
        // The tree's files go under Resources, and the dump is board A, whose codec the tree has a
        // folder for.
        qv::applealc::test::writeTree(tree / "Resources");
        std::ofstream(dump) << qv::entries::test::kBoardA;
    }
};

// The best layout is named with how to use it; the JSON names the folder and the layout; a
// folder that is not the tree is a usage error.
TEST_F(AppleAlcCommands, FitNamesTheBestLayoutAndHowToUseIt) {
    // The text lists each layout of the codec's folder with its result, then the best layout and
    // how to boot with it.
    const auto run = runQuorvane({"codec", "fit", dump.string(), "--applealc", tree.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("AppleALC ALC887:\n  layout 1: fits, routes 6 of the 6 wired analog "
                              "pins"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("  layout 15: 2 errors"), std::string::npos) << run.output;
    // Layouts 1 and 16 score the same. The lower id wins, and the tie is named in the reason.
    EXPECT_NE(
        run.output.find("Best: AppleALC ALC887 layout 1: keeps your board's pin defaults on 6 "
                        "of 6 wired pins; ties with layout 16, the lowest id taken.\n"
                        "To try it: add alcid=1 to boot-args and restart.\n"
                        "AppleALC needs Lilu.kext and AppleALC.kext in EFI/OC/Kexts"),
        std::string::npos)
        << run.output;

    const auto json =
        runQuorvane({"codec", "fit", dump.string(), "--applealc", tree.string(), "--json"});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_NE(json.output.find("\"section\": \"applealc\""), std::string::npos) << json.output;
    // The JSON's best object carries the same reason and lists the tie partners in tiedWith.
    EXPECT_NE(json.output.find("\"best\": {\"name\": \"ALC887\", \"layout\": 1, \"reason\": "
                               "\"keeps your board's pin defaults on 6 of 6 wired pins; ties with "
                               "layout 16, the lowest id taken\", \"tiedWith\": [{\"name\": "
                               "\"ALC887\", \"layout\": 16}]}"),
              std::string::npos)
        << json.output;

    // The temporary root contains the tree but is not the tree, so the command exits 2 and names a
    // file a tree has.
    const auto notATree =
        runQuorvane({"codec", "fit", dump.string(), "--applealc", root.path().string()}, {},
                    StandardError::InOutput);
    EXPECT_EQ(notATree.exitCode, 2);
    EXPECT_NE(notATree.output.find("has Vendors.plist"), std::string::npos) << notATree.output;
}

// A codec the tree has no fitting layout for: exit 1, and the way to the board's own layout.
TEST_F(AppleAlcCommands, FitSaysWhenNoLayoutFits) {
    // Only the vendor ID line changes, so the board now points at a codec the tree has no folder
    // for.
    std::ofstream(dump) << qv::entries::test::replaced(
        std::string(qv::entries::test::kBoardA), "Vendor Id: 0x10ec0887", "Vendor Id: 0x10ec0892");
    const auto run = runQuorvane({"codec", "fit", dump.string(), "--applealc", tree.string()});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("AppleALC's tree has no folder for codec ID 0x10ec0892"),
              std::string::npos)
        << run.output;
    // The advice names the resources command with the same dump and tree and a placeholder output
    // folder.
    EXPECT_NE(run.output.find("quorvane codec resources " + dump.string() + " --applealc " +
                              tree.string() + " -o DIR"),
              std::string::npos)
        << run.output;
}

// codec verify, given a layout of the tree, its platform file and PinConfigs, names what makes
// the layout not recognised, and what is only doubtful.
TEST_F(AppleAlcCommands, VerifyNamesWhatTheTreesFilesDisagreeOn) {
    const fs::path resources = tree / "Resources";
    // Each fixture layout holds one disagreement with the other files. Only an error-level finding
    // makes the exit code 1; a warning leaves it 0.
    const struct {
        const char* layout;
        const char* says;
    } cases[] = {
        {"layout13.xml",
         "error: layout13.xml: PathMapRef[0]: PathMapID 99 has no path map in the platform file"},
        {"layout14.xml",
         "warning: Info.plist: HDAConfigDefault: no entry for this codec "
         "(0x10ec0887), layout 14"},
        {"layout15.xml",
         "warning: Info.plist: HDAConfigDefault[7]: a second entry for this codec "
         "and layout 15 (the first is Info.plist: HDAConfigDefault[6])"},
    };
    for (const auto& c : cases) {
        const auto run = runQuorvane(
            {"codec", "verify", dump.string(), (resources / "ALC887" / c.layout).string(),
             (resources / "ALC887/PlatformsT.xml").string(),
             (resources / "PinConfigs.kext/Contents/Info.plist").string()});
        // The expected exit code follows from whether the expected line begins with "error".
        EXPECT_EQ(run.exitCode, std::string_view(c.says).starts_with("error") ? 1 : 0)
            << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

// The overlay takes the first free id from 11; a taken id is refused; the tree stays as it was.
TEST_F(AppleAlcCommands, ResourcesWriteAnOverlay) {
    // The overlay holds the new layout under the codec's folder, next to a PinConfigs Info.plist
    // of its own.
    const auto made = runQuorvane({"codec", "resources", dump.string(), "--applealc", tree.string(),
                                   "-o", (root / "overlay").string()});
    EXPECT_EQ(made.exitCode, 0) << made.output;
    EXPECT_NE(made.output.find((root / "overlay/ALC887/layout11.xml").string()), std::string::npos)
        << made.output;
    EXPECT_TRUE(fs::exists(root / "overlay/PinConfigs.kext/Contents/Info.plist"));

    // Layout 12 already exists for this codec in the tree. The command refuses before writing, so
    // the output folder is never made.
    const auto taken =
        runQuorvane({"codec", "resources", dump.string(), "--applealc", tree.string(), "--layout",
                     "12", "-o", (root / "other").string()},
                    {}, StandardError::InOutput);
    EXPECT_EQ(taken.exitCode, 2);
    EXPECT_NE(taken.output.find("layout 12 is taken for this codec"), std::string::npos)
        << taken.output;
    EXPECT_FALSE(fs::exists(root / "other"));

    // A second run into the same overlay folder also exits 2.
    const auto again = runQuorvane({"codec", "resources", dump.string(), "--applealc",
                                    tree.string(), "-o", (root / "overlay").string()},
                                   {}, StandardError::InOutput);
    EXPECT_EQ(again.exitCode, 2) << again.output;

    // Without --applealc or --layout the command exits 2.
    const auto noLayout =
        runQuorvane({"codec", "resources", dump.string(), "-o", (root / "plain").string()}, {},
                    StandardError::InOutput);
    EXPECT_EQ(noLayout.exitCode, 2) << noLayout.output;
}

}  // namespace
