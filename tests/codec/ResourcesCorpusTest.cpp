#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "codec/CodecFile.h"
#include "codec/PinRoles.h"
#include "codec/ResourceCheck.h"
#include "codec/ResourceFolder.h"
#include "codec/ResourceReader.h"
#include "support/TemporaryFolder.h"

namespace qv::codec {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpusDumps() {
    std::vector<fs::path> dumps;
    const fs::path folder = fs::path(QV_SOURCE_DIR) / ".." / "shared" / "codec-dumps";
    std::error_code error;
    for (const auto& item : fs::directory_iterator(folder, error)) {
        if (item.path().extension() == ".txt") {
            dumps.push_back(item.path());
        }
    }
    std::ranges::sort(dumps);
    return dumps;
}

// Every codec with wired analog pins, in every real dump: its resources, written and read back
// as files, pass the check.
TEST(ResourcesCorpus, EveryAnalogCodecGetsResourcesThatPass) {
    const std::vector<fs::path> dumps = corpusDumps();
    if (dumps.empty()) {
        GTEST_SKIP() << "no ../shared/codec-dumps beside the source tree: corpus not checked";
    }
    std::size_t analog = 0;
    for (const fs::path& dump : dumps) {
        auto codecs = readCodecFile(dump.string());
        ASSERT_TRUE(codecs.ok()) << codecs.error();
        for (const Codec& codec : *codecs) {
            if (!hasWiredAnalogPins(codec)) {
                continue;
            }
            SCOPED_TRACE(dump.filename().string() + " " + codec.name);
            ++analog;
            qv::test::TemporaryFolder folder;
            auto written = writeResourceFolder(buildResources(codec, 7), folder.path(), {});
            ASSERT_TRUE(written.ok()) << written.error();
            ResourceSet set;
            for (const fs::path& file : *written) {
                ASSERT_TRUE(readResourceFile(file, set).ok());
            }
            const CheckReport report = checkResources(codec, set);
            for (const Finding& finding : report.findings) {
                EXPECT_EQ(finding.severity, Finding::Severity::Warning)
                    << finding.where << ": " << finding.message;
            }
            ASSERT_EQ(set.layouts.size(), 1u);
            EXPECT_FALSE(set.layouts[0].resource.references[0].outputs.empty());
        }
    }
    EXPECT_GT(analog, 100u);
}

}  // namespace
}  // namespace qv::codec
