/*
 * Tests the zlib and gzip helpers. It covers round trips in both formats, output larger than one
 * buffer step, empty input, truncated and damaged streams, a stream needing a preset dictionary,
 * and inflation limited to a maximum size. Each helper returns an optional. An empty optional
 * means failure, which keeps failure apart from a valid empty result.
 */
#include <gtest/gtest.h>

#include <string>

#include <zlib.h>

#include "patch/Compression.h"

namespace {

using qv::plist::Data;
using namespace qv::compression;

Data bytesOf(const std::string& text) {
    return Data(text.begin(), text.end());
}

// An ordinary XML property list: it expands to far more than 1.5 times its deflated size.
Data sampleXml() {
    // Two thousand near-identical records make the text highly repetitive, which is what gives the
    // high compression ratio.
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
    for (int i = 0; i < 2000; ++i) {
        xml += "\t<dict><key>LayoutID</key><integer>" + std::to_string(i) +
               "</integer><key>Comment</key><string>layout " + std::to_string(i * 7) +
               "</string></dict>\n";
    }
    xml += "</array>\n</plist>\n";
    return bytesOf(xml);
}

TEST(Compression, ZlibRoundTripOfAnXmlPropertyListUsesTheDefaultHeader) {
    const Data xml = sampleXml();
    const auto deflated = zlibDeflate(xml);
    ASSERT_TRUE(deflated);
    ASSERT_GE(deflated->size(), 2u);
    // 0x78 0x9c is the standard zlib header for a 32 KiB window at the default level.
    EXPECT_EQ((*deflated)[0], 0x78);
    EXPECT_EQ((*deflated)[1], 0x9c);
    ASSERT_LT(deflated->size() * 3, xml.size()) << "inflation must grow its buffer several times";
    EXPECT_EQ(zlibInflate(*deflated), xml);
}

TEST(Compression, DeflateOutputLargerThanOneStepIsComplete) {
    // A fixed-seed linear congruential generator gives the same hard-to-compress bytes on every
    // run. The top byte of the state is used because its low bits cycle with short periods.
    Data noise(200000);
    std::uint32_t state = 7;
    for (auto& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    const auto deflated = zlibDeflate(noise);
    ASSERT_TRUE(deflated);
    // Random bytes barely shrink, so the stream exceeds 0x4000 bytes and has to be collected over
    // several output steps.
    EXPECT_GT(deflated->size(), 0x4000u);
    EXPECT_EQ(zlibInflate(*deflated), noise);
    const auto gzipped = gzipDeflate(noise);
    ASSERT_TRUE(gzipped);
    EXPECT_EQ(gzipInflate(*gzipped), noise);
}

TEST(Compression, GzipFormatIsReadOnlyByTheDetectingInflater) {
    const Data xml = sampleXml();
    const auto gzipped = gzipDeflate(xml);
    ASSERT_TRUE(gzipped);
    EXPECT_EQ((*gzipped)[0], 0x1f);
    EXPECT_EQ((*gzipped)[1], 0x8b);
    // zlibInflate rejects the gzip header, while gzipInflate reads both gzip and zlib streams, as
    // the next two checks show.
    EXPECT_FALSE(zlibInflate(*gzipped));
    EXPECT_EQ(gzipInflate(*gzipped), xml);
    EXPECT_EQ(gzipInflate(*zlibDeflate(xml)), xml);
}

// Empty input yields an empty Data that still has a value, not a failure.
TEST(Compression, EmptyInputPassesThroughAllFourOperations) {
    EXPECT_EQ(zlibInflate({}), Data{});
    EXPECT_EQ(zlibDeflate({}), Data{});
    EXPECT_EQ(gzipInflate({}), Data{});
    EXPECT_EQ(gzipDeflate({}), Data{});
}

TEST(Compression, IncompleteOrCorruptStreamsFail) {
    const Data xml = sampleXml();
    Data truncated = *zlibDeflate(xml);
    // Dropping the last byte cuts into the Adler-32 trailer, so the stream never reaches its end.
    truncated.pop_back();
    EXPECT_FALSE(zlibInflate(truncated));

    Data corrupt = *zlibDeflate(xml);
    corrupt[corrupt.size() / 2] ^= 0xff;
    corrupt[corrupt.size() / 2 + 1] ^= 0x55;
    EXPECT_FALSE(zlibInflate(corrupt));

    // A lone header byte is rejected instead of being treated as an empty stream.
    EXPECT_FALSE(zlibInflate(Data{0x78}));
    EXPECT_FALSE(zlibInflate(bytesOf("<plist>not compressed</plist>")));
    EXPECT_FALSE(gzipInflate(bytesOf("<plist>not compressed</plist>")));
}

TEST(Compression, StreamAskingForAPresetDictionaryFails) {
    // Deflating by hand with a preset dictionary sets the FDICT flag. The helper has no dictionary
    // to supply, so it must fail. The 256-byte buffer is large enough for one Z_FINISH call.
    z_stream stream{};
    ASSERT_EQ(deflateInit(&stream, Z_DEFAULT_COMPRESSION), Z_OK);
    const std::string dictionary = "<key>LayoutID</key>";
    deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.data()),
                         static_cast<uInt>(dictionary.size()));
    Data input = bytesOf("<key>LayoutID</key><integer>3</integer>");
    Data output(256);
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    output.resize(stream.total_out);
    deflateEnd(&stream);
    EXPECT_FALSE(zlibInflate(output));
}

}  // namespace

namespace {

TEST(Compression, BoundedInflationRefusesOutputBeyondItsLimit) {
    const Data zeros(2 * 1024 * 1024, 0);
    const std::optional<Data> deflated = zlibDeflate(zeros);
    ASSERT_TRUE(deflated);
    // The limit includes the exact size. Two MiB of zeros deflate to a few KiB, yet one byte less
    // than the full output is refused.
    EXPECT_EQ(zlibInflateAtMost(*deflated, zeros.size()), zeros);
    EXPECT_FALSE(zlibInflateAtMost(*deflated, zeros.size() - 1));
    EXPECT_FALSE(zlibInflateAtMost(*deflated, 1024));
}

}  // namespace
