#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "codec/CodecChoice.h"
#include "codec/CodecFile.h"
#include "codec/CodecShow.h"
#include "codec/PinRoles.h"
#include "codec/PinTable.h"

namespace qv::codec {
namespace {

// The real dumps beside the repository, in name order; nothing in a fresh clone.
std::vector<std::filesystem::path> corpusDumps() {
    const std::filesystem::path folder =
        std::filesystem::path(QV_SOURCE_DIR) / "../shared/codec-dumps";
    std::vector<std::filesystem::path> dumps;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".txt") {
            dumps.push_back(entry.path());
        }
    }
    std::ranges::sort(dumps);
    return dumps;
}

// Every dump reads, a codec is chosen, the show text and the JSON are made, and every wired
// analog pin of the chosen codec whose caps give it a direction has a path to a converter.
TEST(CodecCorpus, EveryDumpReadsAndShows) {
    const std::vector<std::filesystem::path> dumps = corpusDumps();
    if (dumps.empty()) {
        GTEST_SKIP() << "no ../shared/codec-dumps beside the source folder: corpus not checked";
    }
    for (const std::filesystem::path& dump : dumps) {
        SCOPED_TRACE(dump.filename().string());
        Result<std::vector<Codec>> codecs = readCodecFile(dump.string());
        ASSERT_TRUE(codecs) << codecs.error();
        Result<std::size_t> chosen = chooseCodec(*codecs, {});
        ASSERT_TRUE(chosen) << chosen.error();
        const Codec& codec = codecs->at(*chosen);
        EXPECT_NE(codecShowText(codec).find("Paths of the wired pins:"), std::string::npos);
        EXPECT_TRUE(codecsJson(*codecs).starts_with("{\"codecs\": ["));
        for (const PinRow& row : pinTable(codec)) {
            const Node& pin = *findNode(codec, row.nid);
            if (isWiredAnalogPin(pin) && pinDirection(pin)) {
                EXPECT_TRUE(row.path) << "pin " << nodeIdText(row.nid) << " " << pinSummary(row);
            }
        }
    }
}

}  // namespace
}  // namespace qv::codec
