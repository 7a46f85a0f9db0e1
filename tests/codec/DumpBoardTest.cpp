/*
 * Checks where dumpFileBoard finds the machine a codec dump came from, using fake proc and sys
 * trees inside a temporary folder. DMI lines inside the dump's own report win; a dump under the
 * given proc tree's codec files falls back to the DMI files of the given sys tree; any other path
 * gets an empty vendor and product.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "codec/CodecReader.h"
#include "codec/CodecTexts.h"
#include "codec/DumpBoard.h"
#include "support/TemporaryFolder.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// The machine of a dump file: the report's own DMI lines; else, for one of the kernel's codec
// files here, this machine's DMI; else the subsystem's vendor alone.
TEST(DumpBoard, ComesFromTheReportOrFromThisMachine) {
    TemporaryFolder root;
    const fs::path proc = root / "proc";
    const fs::path dmi = root / "sys/class/dmi/id";
    fs::create_directories(dmi);
    std::ofstream(dmi / "sys_vendor") << "Example Corp.\n";
    std::ofstream(dmi / "product_name") << "Nova 15 N2\n";
    const std::string report =
        "!!DMI Information\n!!---------------\n\nManufacturer:      Other "
        "Inc.\nProduct Name:      Atlas 3\n\n!!Kernel Information\n";
    // The ".." path still lands inside the proc tree, while "proc-copy" only looks like it and so
    // counts as an unrelated file.
    const struct {
        fs::path file;
        std::string text;
        const char* vendor;
        const char* product;
    } cases[] = {
        {proc / "asound/card0/codec#0", handmadeCodecText(), "Example Corp.", "Nova 15 N2"},
        {proc / "asound/card1/../card0/codec#0", handmadeCodecText(), "Example Corp.",
         "Nova 15 N2"},
        {proc / "asound/card0/codec#0", report + handmadeCodecText(), "Other Inc.", "Atlas 3"},
        {root / "codec.txt", handmadeCodecText(), "", ""},
        {root / "proc-copy/asound/card0/codec#0", handmadeCodecText(), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        const Result<std::vector<codec::Codec>> codecs = codec::readCodecs(c.text);
        ASSERT_TRUE(codecs.ok()) << codecs.error();
        const codec::Codec& codec = codecs->front();
        const hardware::BoardIdentity board =
            codec::dumpFileBoard(c.file, c.text, codec, proc, root / "sys");
        EXPECT_EQ(board.systemVendor, c.vendor);
        EXPECT_EQ(board.productName, c.product);
        // The subsystem vendor comes from the dump in every case, matching what dumpBoard gives.
        EXPECT_EQ(board.subsystemVendor, codec::dumpBoard(c.text, codec).subsystemVendor);
    }
}

}  // namespace
}  // namespace qv::test
