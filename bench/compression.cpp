/*
 * Times the project's zlib deflate and inflate wrappers against zlib's own one-shot compress and
 * uncompress over the same generated property list of about 4 MiB. The list and its deflated form
 * are built once, on first call, in function-local statics that each benchmark reaches before its
 * loop, so building them is not timed. Every benchmark counts throughput in uncompressed bytes, so
 * all four rates share one scale.
 */
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>

#include "patch/Compression.h"

namespace {

using qv::plist::Data;

// A 4 MB XML property list shaped like the driver's layout resources.
const Data& xmlPropertyList() {
    static const Data xml = [] {
        constexpr std::size_t kSize = 4 * 1024 * 1024;
        std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD "
            "PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist "
            "version=\"1.0\">\n<array>\n";
        // A linear congruential step seeded with 1 makes the node numbers, comments and booleans
        // vary yet come out the same on each run, so the compressed size does not change between
        // runs.
        std::uint32_t state = 1;
        // Stops once the text is within 64 bytes of kSize; the last entry and the closing tags can
        // take it past kSize.
        for (int i = 0; text.size() < kSize - 64; ++i) {
            state = state * 1664525u + 1013904223u;
            text += "\t<dict>\n\t\t<key>LayoutID</key>\n\t\t<integer>" + std::to_string(i % 120) +
                    "</integer>\n\t\t<key>NodeID</key>\n\t\t<integer>" +
                    std::to_string(state >> 20) + "</integer>\n\t\t<key>Amp</key>\n\t\t<dict>" +
                    "<key>Channels</key><array><integer>1</integer><integer>2</integer></array>" +
                    "<key>VolumeInputAmp</key><" + ((state & 1) ? "true" : "false") +
                    "/></dict>\n\t\t<key>Comment</key>\n\t\t<string>node " +
                    std::to_string(state % 9973) + "</string>\n\t</dict>\n";
        }
        text += "</array>\n</plist>\n";
        return Data(text.begin(), text.end());
    }();
    return xml;
}

const Data& deflatedPropertyList() {
    // Deflated once with the project's wrapper and shared by both inflate benchmarks, so they
    // inflate identical input.
    static const Data deflated = *qv::compression::zlibDeflate(xmlPropertyList());
    return deflated;
}

void setBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_zlibDeflate(benchmark::State& state) {
    const Data& xml = xmlPropertyList();
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::compression::zlibDeflate(xml));
    }
    setBytes(state, xml.size());
}

void BM_zlibcompress(benchmark::State& state) {
    const Data& xml = xmlPropertyList();
    for (auto _ : state) {
        // compressBound gives the largest output zlib can produce for this input; compress then
        // sets length to the real size, which resize applies.
        uLongf length = compressBound(static_cast<uLong>(xml.size()));
        Data out(length);
        compress(out.data(), &length, xml.data(), static_cast<uLong>(xml.size()));
        out.resize(length);
        benchmark::DoNotOptimize(out);
    }
    setBytes(state, xml.size());
}

void BM_zlibInflate(benchmark::State& state) {
    const Data& deflated = deflatedPropertyList();
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::compression::zlibInflate(deflated));
    }
    setBytes(state, xmlPropertyList().size());
}

// The floor: zlib's one-shot call, told the inflated size in advance.
void BM_zlibuncompress(benchmark::State& state) {
    const Data& deflated = deflatedPropertyList();
    const std::size_t size = xmlPropertyList().size();
    for (auto _ : state) {
        uLongf length = static_cast<uLongf>(size);
        Data out(length);
        uncompress(out.data(), &length, deflated.data(), static_cast<uLong>(deflated.size()));
        benchmark::DoNotOptimize(out);
    }
    setBytes(state, size);
}

}  // namespace

BENCHMARK(BM_zlibDeflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zlibcompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zlibInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zlibuncompress)->Unit(benchmark::kMillisecond);
