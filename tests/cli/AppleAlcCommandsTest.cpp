#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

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
        qv::applealc::test::writeTree(tree / "Resources");
        std::ofstream(dump) << qv::entries::test::kBoardA;
    }
};

// The best layout is named with how to use it; the JSON names the folder and the layout; a
// folder that is not the tree is a usage error.
TEST_F(AppleAlcCommands, FitNamesTheBestLayoutAndHowToUseIt) {
    const auto run = runQuorvane({"codec", "fit", dump.string(), "--applealc", tree.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("AppleALC ALC887:\n  layout 1: fits, routes 6 of the 6 wired analog "
                              "pins"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("  layout 15: 2 errors"), std::string::npos) << run.output;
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
    EXPECT_NE(json.output.find("\"best\": {\"name\": \"ALC887\", \"layout\": 1, \"reason\": "
                               "\"keeps your board's pin defaults on 6 of 6 wired pins; ties with "
                               "layout 16, the lowest id taken\", \"tiedWith\": [{\"name\": "
                               "\"ALC887\", \"layout\": 16}]}"),
              std::string::npos)
        << json.output;

    const auto notATree =
        runQuorvane({"codec", "fit", dump.string(), "--applealc", root.path().string()}, {},
                    StandardError::InOutput);
    EXPECT_EQ(notATree.exitCode, 2);
    EXPECT_NE(notATree.output.find("has Vendors.plist"), std::string::npos) << notATree.output;
}

// A codec the tree has no fitting layout for: exit 1, and the way to the board's own layout.
TEST_F(AppleAlcCommands, FitSaysWhenNoLayoutFits) {
    std::ofstream(dump) << qv::entries::test::replaced(
        std::string(qv::entries::test::kBoardA), "Vendor Id: 0x10ec0887", "Vendor Id: 0x10ec0892");
    const auto run = runQuorvane({"codec", "fit", dump.string(), "--applealc", tree.string()});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("AppleALC's tree has no folder for codec ID 0x10ec0892"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("quorvane codec resources " + dump.string() + " --applealc " +
                              tree.string() + " -o DIR"),
              std::string::npos)
        << run.output;
}

// A tree damaged where the board's codec needs it is said to be damaged, naming the file and
// what is wrong (exit 1), never taken for a tree without the codec's folder; damage elsewhere is
// one line and the fit goes on.
TEST_F(AppleAlcCommands, FitSaysTheTreeIsDamaged) {
    const struct {
        const char* file;
        int exitCode;
        const char* says;
    } cases[] = {
        {"ALC887/Info.plist", 1, "quorvane codec fit: error: ALC887/Info.plist: "},
        {"Vendors.plist", 1, "quorvane codec fit: error: Vendors.plist: "},
        {"PinConfigs.kext/Contents/Info.plist", 1,
         "quorvane codec fit: error: PinConfigs.kext/Contents/Info.plist: "},
        {"ALC269/Info.plist", 0,
         "quorvane codec fit: 1 problem of the tree elsewhere (ALC269) passed over"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path damaged = root / "damaged";
        fs::remove_all(damaged);
        fs::copy(tree, damaged, fs::copy_options::recursive);
        std::ofstream(damaged / "Resources" / c.file) << "<dict><key>";
        const auto run =
            runQuorvane({"codec", "fit", dump.string(), "--applealc", damaged.string()}, {},
                        StandardError::InOutput);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("has no folder for codec"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Best:") != std::string::npos, c.exitCode == 0) << run.output;
    }
}

// The board's names from an alsa-info report's DMI lines pick the layout made for it.
TEST_F(AppleAlcCommands, FitReadsTheBoardFromTheReport) {
    const fs::path info = tree / "Resources/ALC887/Info.plist";
    std::string text;
    {
        std::ifstream in(info);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string comment = "<string>Layout 16</string>";
    ASSERT_NE(text.find(comment), std::string::npos);
    text.replace(text.find(comment), comment.size(),
                 "<string>ALC887 for Example Nova 15 N2 by someone</string>");
    std::ofstream(info) << text;
    std::ofstream(dump) << "!!DMI Information\n!!---------------\n\nManufacturer:      Example "
                           "Corp.\nProduct Name:      Nova 15 N2\n\n!!Kernel Information\n"
                           "!!------------------\n\n!!HDA-Intel Codec information\n"
                        << qv::entries::test::kBoardA;
    const auto run = runQuorvane({"codec", "fit", dump.string(), "--applealc", tree.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Best: AppleALC ALC887 layout 16: keeps your board's pin defaults on "
                              "6 of 6 wired pins; its comment names Example Nova 15 N2."),
              std::string::npos)
        << run.output;
}

// A dump of HDMI codecs alone holds nothing to fit; a dump with two analog codecs fits each.
TEST_F(AppleAlcCommands, FitTakesTheAnalogCodecsOfTheDump) {
    const std::string hdmi =
        "Codec: Intel Kabylake HDMI\nAddress: 2\nVendor Id: 0x8086280b\n"
        "Node 0x05 [Pin Complex] wcaps 0x40778d: 8-Channels Digital Amp-Out CP\n"
        "  Pincap 0x0b000094: OUT Detect HBR HDMI DP\n"
        "  Pin Default 0x18560010: [Jack] Digital Out at Int HDMI\n";
    std::ofstream(dump) << hdmi;
    const auto none = runQuorvane({"codec", "fit", dump.string(), "--applealc", tree.string()}, {},
                                  StandardError::InOutput);
    EXPECT_EQ(none.exitCode, 1) << none.output;
    EXPECT_NE(none.output.find("it holds no analog codec"), std::string::npos) << none.output;
    EXPECT_NE(none.output.find("/proc/asound/card*/codec#*"), std::string::npos) << none.output;

    std::ofstream(dump) << qv::entries::test::kBoardA
                        << qv::entries::test::replaced(std::string(qv::entries::test::kBoardA),
                                                       "Address: 0", "Address: 1")
                        << hdmi;
    const auto two = runQuorvane({"codec", "fit", dump.string(), "--applealc", tree.string()});
    EXPECT_EQ(two.exitCode, 0) << two.output;
    EXPECT_NE(two.output.find("This dump holds 2 analog codecs, at addresses 0 and 1"),
              std::string::npos)
        << two.output;
    EXPECT_NE(two.output.find("codec ID 0x10ec0887 at address 1\n"), std::string::npos)
        << two.output;
    const auto one =
        runQuorvane({"codec", "fit", dump.string(), "--applealc", tree.string(), "--address", "1"});
    EXPECT_EQ(one.output.find("This dump holds"), std::string::npos) << one.output;
    EXPECT_NE(one.output.find("at address 1\n"), std::string::npos) << one.output;
}

// codec verify, given a layout of the tree, its platform file and PinConfigs, names what makes
// the layout not recognised, and what is only doubtful.
TEST_F(AppleAlcCommands, VerifyNamesWhatTheTreesFilesDisagreeOn) {
    const fs::path resources = tree / "Resources";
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
        EXPECT_EQ(run.exitCode, std::string_view(c.says).starts_with("error") ? 1 : 0)
            << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

// The overlay takes the first free id from 11; a taken id is refused; the tree stays as it was.
TEST_F(AppleAlcCommands, ResourcesWriteAnOverlay) {
    const auto made = runQuorvane({"codec", "resources", dump.string(), "--applealc", tree.string(),
                                   "-o", (root / "overlay").string()});
    EXPECT_EQ(made.exitCode, 0) << made.output;
    EXPECT_NE(made.output.find((root / "overlay/ALC887/layout11.xml").string()), std::string::npos)
        << made.output;
    EXPECT_TRUE(fs::exists(root / "overlay/PinConfigs.kext/Contents/Info.plist"));

    const auto taken =
        runQuorvane({"codec", "resources", dump.string(), "--applealc", tree.string(), "--layout",
                     "12", "-o", (root / "other").string()},
                    {}, StandardError::InOutput);
    EXPECT_EQ(taken.exitCode, 2);
    EXPECT_NE(taken.output.find("layout 12 is taken for this codec"), std::string::npos)
        << taken.output;
    EXPECT_FALSE(fs::exists(root / "other"));

    const auto again = runQuorvane({"codec", "resources", dump.string(), "--applealc",
                                    tree.string(), "-o", (root / "overlay").string()},
                                   {}, StandardError::InOutput);
    EXPECT_EQ(again.exitCode, 2) << again.output;

    const auto noLayout =
        runQuorvane({"codec", "resources", dump.string(), "-o", (root / "plain").string()}, {},
                    StandardError::InOutput);
    EXPECT_EQ(noLayout.exitCode, 2) << noLayout.output;
}

// A layout id with leading zeros is decimal; a trailing slash on -o (as shells complete it)
// names the same folder; -o '' is a usage error; a failed run leaves no folder behind; every
// line of an error carries the command's name.
TEST_F(AppleAlcCommands, ResourcesTakeTheirOptionsAsGivenAndFailWithoutLeftovers) {
    const auto made = runQuorvane({"codec", "resources", dump.string(), "--applealc", tree.string(),
                                   "--layout", "040", "-o", (root / "overlay").string() + "/"},
                                  {}, StandardError::InOutput);
    EXPECT_EQ(made.exitCode, 0) << made.output;
    EXPECT_TRUE(fs::exists(root / "overlay/ALC887/layout40.xml")) << made.output;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"AppleALC", "board.txt", "overlay"}));

    const auto empty =
        runQuorvane({"codec", "resources", dump.string(), "--applealc", tree.string(), "-o", ""},
                    {}, StandardError::InOutput);
    EXPECT_EQ(empty.exitCode, 2) << empty.output;
    EXPECT_TRUE(empty.output.starts_with("quorvane codec resources: ")) << empty.output;

    std::ofstream(tree / "Resources/PinConfigs.kext/Contents/Info.plist") << "<plist><dict>";
    const auto failed = runQuorvane({"codec", "resources", dump.string(), "--applealc",
                                     tree.string(), "-o", (root / "new/sub/overlay/").string()},
                                    {}, StandardError::InOutput);
    EXPECT_EQ(failed.exitCode, 1) << failed.output;
    EXPECT_NE(failed.output.find("PinConfigs.kext/Contents/Info.plist"), std::string::npos)
        << failed.output;
    std::istringstream lines(failed.output);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(line.starts_with("quorvane codec resources: ")) << line;
    }
    EXPECT_FALSE(fs::exists(root / "new"));
}

}  // namespace
