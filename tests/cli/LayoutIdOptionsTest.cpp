/*
 * Checks that five commands taking a layout id read "011" as decimal 11, and that they refuse
 * "0x9", "+11" and "11.0" with exit status 2 and a message quoting the refused text. The fixture
 * writes two small property lists into a temporary folder: one shaped like an OpenCore
 * configuration and one like a Clover configuration. It runs the program with a private home. Each
 * table row gives a command's arguments before and after the layout, plus the output text or file
 * that shows 11 was taken.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plist/Codec.h"
#include "support/CommandRun.h"
#include "support/TemporaryFolder.h"

// Every command that takes a layout id reads it in decimal, leading zeros allowed ("011" is 11,
// never octal 9), and refuses any other way of writing a number.
namespace {

namespace fs = std::filesystem;
using qv::plist::Dictionary;

// A codec dump fixture that the codec resources and codec verify rows both read.
const std::string kDump = std::string(QV_FIXTURES_DIR) + "/codec/handmade.txt";

struct LayoutIdOptions : ::testing::Test {
    qv::test::TemporaryFolder root;
    // These paths are only computed here from the temporary folder; SetUp creates the files.
    std::string openCore = (root / "oc.plist").string();
    std::string clover = (root / "clover.plist").string();

    void SetUp() override {
        ASSERT_TRUE(qv::plist::writeFile(
            openCore, Dictionary{{"Kernel", Dictionary{}}, {"Misc", Dictionary{}}}));
        // Inject is "9" on purpose: read as octal, "011" would also be 9 and config check would
        // find no mismatch, so the expected "is 9, not the layout 11" line proves the decimal
        // reading.
        ASSERT_TRUE(qv::plist::writeFile(
            clover, Dictionary{{"Boot", Dictionary{}},
                               {"Devices", Dictionary{{"Audio", Dictionary{{"Inject", "9"}}}}}}));
        // HOME for every run points at root/home, so its Desktop folder exists before any command
        // looks there.
        fs::create_directories(root / "home/Desktop");
    }

    // The command with the layout as typed, standard error in the output.
    qv::test::CommandRun run(const std::vector<std::string>& before, const std::string& layout,
                             const std::vector<std::string>& after) {
        // The layout goes between the two argument lists, so each row keeps its own option order
        // around it.
        std::vector<std::string> arguments = before;
        arguments.push_back(layout);
        arguments.insert(arguments.end(), after.begin(), after.end());
        // HOME is set from the test and the XDG variables are set empty, so no setting of the
        // machine running the test reaches the program.
        return qv::test::runQuorvane(
            arguments, {"HOME=" + (root / "home").string(), "XDG_CONFIG_HOME=", "XDG_DATA_HOME="},
            qv::test::StandardError::InOutput);
    }
};

TEST_F(LayoutIdOptions, AreDecimalWithLeadingZerosInEveryCommand) {
    const std::string out = (root / "out").string();
    const struct {
        const char* what;
        std::vector<std::string> before;
        std::vector<std::string> after;
        // What the command says, or writes, for layout 11.
        std::string said;
        fs::path written;
    } cases[] = {
        {"config applealc",
         {"config", "applealc", openCore, "--layout"},
         {"--device-path", "PciRoot(0x0)/Pci(0x1b,0x0)", "-o", out + ".plist"},
         "layout-id: (none) changed to <0b000000>",
         {}},
        {"config check",
         {"config", "check", clover, "--layout"},
         {},
         "Devices → Audio → Inject is 9, not the layout 11",
         {}},
        {"codec resources",
         {"codec", "resources", kDump, "--layout"},
         {"-o", out},
         "",
         fs::path(out) / "layout11.xml"},
        {"codec verify",
         {"codec", "verify", kDump, "--entry", "Realtek ALC887", "--layout"},
         {},
         "not layout 11",
         {}},
        {"enabler", {"enabler"}, {"-o", out}, "DUVIdovezi.kext created with layout-id 11!", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The leading zero must be dropped, not taken as an octal prefix.
        const auto decimal = run(c.before, "011", c.after);
        EXPECT_NE(decimal.output.find(c.said), std::string::npos) << decimal.output;
        if (!c.written.empty()) {
            EXPECT_TRUE(fs::exists(c.written)) << decimal.output;
        }
        // Each row is tried with a hexadecimal, a signed and a fractional spelling; all must be
        // usage errors (exit 2) that quote the spelling.
        for (const char* other : {"0x9", "+11", "11.0"}) {
            const auto refused = run(c.before, other, c.after);
            EXPECT_EQ(refused.exitCode, 2) << other << ": " << refused.output;
            EXPECT_NE(refused.output.find(std::string("\"") + other + "\" is not a layout id"),
                      std::string::npos)
                << refused.output;
        }
        // Both output names are cleared so the next row starts with nothing left from this one;
        // config applealc writes out + ".plist" and codec resources writes into out.
        fs::remove_all(out);
        fs::remove(out + ".plist");
    }
}

}  // namespace
