/*
 * Times the codec reader, pin path finding and graph drawing over every .txt dump in the shared
 * codec-dumps folder. corpus reads the folder once into memory, sorted by file name, and each
 * benchmark skips with an error when nothing is found. timeEachDump runs a per-dump callable that
 * returns how many codecs it handled and keeps each dump's best time per codec. The drawing
 * benchmark picks the largest chosen codec once, then draws it in the format given by its
 * argument.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "codec/CodecChoice.h"
#include "codec/CodecReader.h"
#include "codec/GraphDrawing.h"
#include "codec/PinTable.h"

// Reading the real codec dumps beside the repository (../shared/codec-dumps), each codec's
// pin paths, and drawing the largest codec graph.
namespace {

// One dump file: its file name, used for ordering, and its whole text, read in binary so the
// reader gets the bytes unchanged.
struct Dump {
    std::string name;
    std::string text;
};

const std::vector<Dump>& corpus() {
    static const std::vector<Dump> dumps = [] {
        std::vector<Dump> read;
        std::error_code error;
        const auto folder = std::filesystem::path(QV_SOURCE_DIR) / "../shared/codec-dumps";
        // With an error code the iterator is at its end at once when the folder is missing, so the
        // list stays empty instead of the call throwing.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().extension() == ".txt") {
                std::ifstream in(entry.path(), std::ios::binary);
                std::ostringstream text;
                text << in.rdbuf();
                read.push_back({entry.path().filename().string(), text.str()});
            }
        }
        std::ranges::sort(read, {}, &Dump::name);
        return read;
    }();
    return dumps;
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    // For an even count this takes the upper of the two middle values: sorted times 1, 2, 3, 4
    // give 3.
    return values.empty() ? 0 : values[values.size() / 2];
}

// Times each dump on its own; the counters give the median and the largest time per codec
// (the best of all iterations for each dump), in microseconds.
template <class Work>
void timeEachDump(benchmark::State& state, Work work) {
    const std::vector<Dump>& dumps = corpus();
    if (dumps.empty()) {
        state.SkipWithError("no ../shared/codec-dumps beside the source folder");
        return;
    }
    // Each dump starts at a huge value, so the first iteration's time always replaces it through
    // std::min.
    std::vector<double> best(dumps.size(), 1e300);
    for (auto _ : state) {
        for (std::size_t i = 0; i < dumps.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            const std::size_t codecs = work(dumps[i].text);
            const std::chrono::duration<double, std::micro> took =
                std::chrono::steady_clock::now() - start;
            // A dump that yields no codecs is divided by 1, so its whole time still counts; a dump
            // of 3 codecs read in 90 µs counts 30.
            best[i] = std::min(
                best[i], took.count() / static_cast<double>(std::max<std::size_t>(codecs, 1)));
        }
    }
    state.counters["median_us_per_codec"] = median(best);
    state.counters["max_us_per_codec"] = *std::ranges::max_element(best);
    state.counters["dumps"] = static_cast<double>(dumps.size());
}

void BM_ReadEachDump(benchmark::State& state) {
    timeEachDump(state, [](const std::string& text) {
        auto codecs = qv::codec::readCodecs(text);
        benchmark::DoNotOptimize(codecs);
        return codecs ? codecs->size() : 0;
    });
}

// Reading, choosing the codec and finding the path of every wired pin.
void BM_ReadEachDumpWithPinPaths(benchmark::State& state) {
    timeEachDump(state, [](const std::string& text) {
        auto codecs = qv::codec::readCodecs(text);
        if (!codecs) {
            return std::size_t{0};
        }
        // With no codec chosen the dump's first codec is used, and the lambda reports one codec,
        // so this time is per dump.
        const auto chosen = qv::codec::chooseCodec(*codecs, {});
        auto rows = qv::codec::pinTable(codecs->at(chosen ? *chosen : 0));
        benchmark::DoNotOptimize(rows);
        return std::size_t{1};
    });
}

// The chosen codec with the most nodes of all dumps (the first of them in name order).
qv::codec::Codec largestCodec() {
    qv::codec::Codec largest;
    for (const Dump& dump : corpus()) {
        auto codecs = qv::codec::readCodecs(dump.text);
        if (!codecs) {
            continue;
        }
        const auto chosen = qv::codec::chooseCodec(*codecs, {});
        const qv::codec::Codec& codec = codecs->at(chosen ? *chosen : 0);
        // Strictly greater, so among equal node counts the first dump in name order is kept.
        if (codec.nodes.size() > largest.nodes.size()) {
            largest = codec;
        }
    }
    return largest;
}

void BM_DrawLargestGraph(benchmark::State& state) {
    const qv::codec::Codec codec = largestCodec();
    if (codec.nodes.empty()) {
        state.SkipWithError("no ../shared/codec-dumps beside the source folder");
        return;
    }
    // The argument is one of the GraphFormat values registered below, Svg or Png.
    const auto format = static_cast<qv::codec::GraphFormat>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto picture = qv::codec::drawCodecGraph(codec, format);
        // Only the last iteration's picture size is reported; it is zero when drawing fails.
        bytes = picture ? picture->bytes.size() : 0;
        benchmark::DoNotOptimize(picture);
    }
    state.counters["nodes"] = static_cast<double>(codec.nodes.size());
    state.counters["bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(BM_ReadEachDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEachDumpWithPinPaths)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawLargestGraph)
    ->Arg(static_cast<int>(qv::codec::GraphFormat::Svg))
    ->Arg(static_cast<int>(qv::codec::GraphFormat::Png))
    ->ArgName("format")
    ->Unit(benchmark::kMillisecond);
