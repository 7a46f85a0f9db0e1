/*
 * Runs the tool's catalogue subcommands through test::runQuorvane and checks their exit codes and
 * printed output. One test builds a catalogue file from the shipped source folder, reads its
 * version back, then dumps it and compares the parsed dump with the source read directly. The
 * others map bad input and misuse to exit codes, and check that a dump of an unprintable entry
 * name prints nothing.
 */
#include <gtest/gtest.h>

#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueSource.h"
#include "support/CatalogueFiles.h"
#include "support/CommandRun.h"
#include "support/TemporaryFolder.h"

namespace {

using namespace qv;

// Built from the QV_SOURCE_DIR macro, so the tests read the source folder of the tree rather than
// one relative to the working folder.
const std::filesystem::path kShippedSource = QV_SOURCE_DIR "/resources/catalogue";

TEST(CatalogueCommandTest, BuildThenDumpGivesTheSourceBack) {
    test::TemporaryFolder folder;
    const std::string file = (folder / "Ostrel.plist").string();
    test::CommandRun build = test::runQuorvane(
        {"catalogue", "build", kShippedSource.string(), "-o", file, "--version", "7"});
    ASSERT_EQ(build.exitCode, 0);
    EXPECT_NE(build.output.find("version 7"), std::string::npos) << build.output;

    Result<plist::Dictionary> written = plist::readDictionary(file);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(catalogue::versionOfCatalogueFile(*written), 7);

    test::CommandRun dump = test::runQuorvane({"catalogue", "dump", file});
    ASSERT_EQ(dump.exitCode, 0);
    // The dump is parsed back into a property list, so the comparison checks content, not layout
    // or whitespace.
    Result<plist::Value> dumped = plist::parse(plist::Data(dump.output.begin(), dump.output.end()));
    ASSERT_TRUE(dumped) << dumped.error();
    Result<plist::Dictionary> source = catalogue::readCatalogueSource(kShippedSource);
    ASSERT_TRUE(source) << source.error();
    EXPECT_EQ(*dumped, plist::Value(*source));
}

TEST(CatalogueCommandTest, FailuresAndMisuseHaveTheirExitCodes) {
    test::TemporaryFolder folder;
    std::filesystem::create_directories(folder / "empty");
    test::writePlist(folder / "no-support.plist", plist::Dictionary{{"version", 1}});
    // Exit code 1 where the input fails (an empty source folder, a file with no "Support"), 2 for
    // a missing file, a build without -o or no subcommand, and 0 for help.
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"catalogue", "build", (folder / "empty").string(), "-o", (folder / "x").string()}, 1},
        {{"catalogue", "dump", (folder / "no-support.plist").string()}, 1},
        {{"catalogue", "dump", (folder / "missing.plist").string()}, 2},
        {{"catalogue", "build", kShippedSource.string()}, 2},
        {{"catalogue"}, 2},
        {{"catalogue", "build", "--help"}, 0},
    };
    for (const auto& [arguments, exitCode] : cases) {
        EXPECT_EQ(test::runQuorvane(arguments).exitCode, exitCode) << arguments.back();
    }
    // The failed build must leave no output file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "x"));
}

// A catalogue entry named with a control character (the archive inside the file is binary and
// holds it) cannot be printed as XML: the dump names it and prints nothing.
TEST(CatalogueCommandTest, DumpNeverPrintsMalformedXml) {
    test::TemporaryFolder folder;
    test::writePlist(folder / "Ostrel.plist",
                     test::catalogueFile(test::smallCatalogue("ALC\x01"), 1));
    test::CommandRun dump =
        test::runQuorvane({"catalogue", "dump", (folder / "Ostrel.plist").string()});
    EXPECT_EQ(dump.exitCode, 1);
    EXPECT_EQ(dump.output, "");
}

}  // namespace
