#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "entries/CatalogueEntry.h"
#include "entries/CatalogueMaking.h"

// The catalogue's entries made from the real codec dumps in ../shared/codec-dumps beside the
// source tree (read once): each entry's silicon, pins and the resources of its layouts, timed
// per entry and per codec it is made from; and the whole catalogue with every check.
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const qv::entries::DumpCorpus* corpus() {
    static const auto read =
        qv::entries::readDumpCorpus(fs::path(QV_SOURCE_DIR) / ".." / "shared" / "codec-dumps");
    return read.ok() && !read->boards.empty() ? &*read : nullptr;
}

void BM_MakeEachEntry(benchmark::State& state) {
    const qv::entries::DumpCorpus* dumps = corpus();
    if (!dumps) {
        state.SkipWithError("no ../shared/codec-dumps beside the source tree");
        return;
    }
    std::vector<double> perCodec;
    double slowestEntry = 0;
    for (auto _ : state) {
        perCodec.clear();
        for (const auto& model : qv::entries::catalogueModels()) {
            const auto boards = dumps->withCodecId(model.codecId);
            if (boards.empty()) {
                continue;
            }
            const auto start = Clock::now();
            benchmark::DoNotOptimize(qv::entries::makeCatalogueEntry(model, model.name, boards));
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            slowestEntry = std::max(slowestEntry, ms);
            perCodec.push_back(ms / static_cast<double>(boards.size()));
        }
    }
    std::ranges::sort(perCodec);
    state.counters["median_ms_per_codec"] = perCodec[perCodec.size() / 2];
    state.counters["max_ms_per_codec"] = perCodec.back();
    state.counters["max_ms_per_entry"] = slowestEntry;
}
BENCHMARK(BM_MakeEachEntry)->Unit(benchmark::kMillisecond);

void BM_MakeAndCheckCatalogue(benchmark::State& state) {
    const qv::entries::DumpCorpus* dumps = corpus();
    if (!dumps) {
        state.SkipWithError("no ../shared/codec-dumps beside the source tree");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::entries::makeCatalogue(*dumps));
    }
}
BENCHMARK(BM_MakeAndCheckCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace
