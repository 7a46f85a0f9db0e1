/*
 * Times archiving and unarchiving a generated catalogue dictionary of 10, 40 and 100 entries with
 * the project's keyed archive. BM_Unarchive archives its input once before timing and reads the
 * same bytes every iteration, while BM_Archive reports the size of the last archive it made.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "plist/Codec.h"
#include "plist/KeyedArchive.h"

// Keyed archives of catalogue-shaped dictionaries: each entry holds three layouts of 150
// small dictionaries, about 1800 archived objects per entry.
namespace {

using namespace qv::plist;

Value catalogue(int entries) {
    Dictionary desktops;
    for (int e = 0; e < entries; ++e) {
        Dictionary entry{{"codecs_map", "ALC" + std::to_string(e)}};
        for (int layout : {5, 7, 9}) {
            Array pins;
            for (int i = 0; i < 150; ++i) {
                // Each pin dictionary holds an integer, a string and three bytes, 450 of them per
                // entry over the three layouts.
                pins.push_back(Dictionary{
                    {"Pin", i}, {"Name", "pin " + std::to_string(i)}, {"Data", Data{1, 2, 3}}});
            }
            entry.set("Layout" + std::to_string(layout), pins);
        }
        desktops.set("Codec " + std::to_string(e), entry);
    }
    return Dictionary{{"Desktops", desktops}};
}

void BM_Archive(benchmark::State& state) {
    const Value root = catalogue(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto archived = archive(root);
        bytes = archived->size();
        benchmark::DoNotOptimize(archived);
    }
    state.counters["archive_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Archive)->Arg(10)->Arg(40)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_Unarchive(benchmark::State& state) {
    // Made outside the loop, so only unarchiving is timed.
    const Data archived = *archive(catalogue(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto root = unarchive(archived);
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(BM_Unarchive)->Arg(10)->Arg(40)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
