#include <gtest/gtest.h>

#include <sstream>

#include "output/OutputFiles.h"
#include "output/OutputParts.h"
#include "output/Staging.h"
#include "platform/Files.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using qv::test::namesIn;
using qv::test::textOf;

void write(const fs::path& file, const std::string& text) {
    ASSERT_TRUE(qv::files::createFolder(file.parent_path(), true).ok());
    ASSERT_TRUE(qv::files::writeTextAtomically(file, text).ok());
}

// A staged item replaces the item of its name whole (nothing of an earlier bundle's content
// stays inside it), the rest of the output folder is kept, and no staging or set-aside folder
// is left behind.
TEST(Staging, StagedItemsReplaceTheirNamesWholeAndLeaveTheRestAlone) {
    qv::test::TemporaryFolder temp;
    const fs::path root = temp / "OstrelAudio";
    write(root / "10ec0887/Clover/aDummyHDA.kext/old-only", "earlier");
    write(root / "10ec0892/Clover/config.plist", "another codec's");

    auto staging = qv::output::makeStagingFolder(root);
    ASSERT_TRUE(staging) << staging.error();
    EXPECT_EQ(staging->parent_path(), temp.path());
    write(*staging / "10ec0887/Clover/aDummyHDA.kext/Info.plist", "new");
    write(*staging / "DUVIdovezi7/DUVIdovezi.kext", "enabler");
    const qv::output::StagedOutputs staged{
        *staging, {"10ec0887/Clover/aDummyHDA.kext", "DUVIdovezi7/DUVIdovezi.kext"}};

    ASSERT_TRUE(qv::output::moveStagedOutputs(staged, root).ok());
    EXPECT_EQ(namesIn(root / "10ec0887/Clover/aDummyHDA.kext"),
              std::vector<std::string>{"Info.plist"});
    EXPECT_EQ(textOf(root / "DUVIdovezi7/DUVIdovezi.kext"), "enabler");
    EXPECT_EQ(textOf(root / "10ec0892/Clover/config.plist"), "another codec's");
    EXPECT_EQ(namesIn(root / "10ec0887/Clover"), std::vector<std::string>{"aDummyHDA.kext"});
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"OstrelAudio"});
}

// Each part's heading is its path, which is never broken; the text under it is wrapped.
TEST(Staging, ReadmeSaysWhereEachPartGoesInLinesOfReadableLength) {
    const std::vector<qv::output::OutputPart> parts{
        qv::output::describeOutput("10ec0887/2.4.1fc1/Clover/aDummyHDA.kext"),
        qv::output::describeOutput("DUVIdovezi12/DUVIdovezi.kext")};
    const std::string readme = qv::output::readmeText(parts);
    EXPECT_NE(readme.find("\nDUVIdovezi12/DUVIdovezi.kext: the enabler kext for layout-id 12\n"),
              std::string::npos)
        << readme;
    std::istringstream lines(readme);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("  ")) {
            EXPECT_LE(line.size(), 78u) << line;
        }
    }
    EXPECT_EQ(qv::output::summaryText("/out", parts),
              "\nWritten to /out:"
              "\n  10ec0887/2.4.1fc1/Clover/aDummyHDA.kext: the dummy driver with the patched "
              "resources"
              "\n  DUVIdovezi12/DUVIdovezi.kext: the enabler kext for layout-id 12");
}

}  // namespace
