/*
 * Times the binary patcher on sample executables of 8 and 64 MiB with the worked example's
 * patches, against a plain search-and-replace floor over the same bytes.
 */
#include <benchmark/benchmark.h>

#include <map>

#include "WorkedExample.h"
#include "patch/BinaryPatcher.h"

namespace {

using qv::plist::Data;

const Data& executable(std::size_t megabytes) {
    // Each size is made once and kept for the run, so both benchmarks of one size see the same
    // bytes; std::map never moves its elements, so returned references stay valid.
    static std::map<std::size_t, Data> made;
    auto [at, added] = made.try_emplace(megabytes);
    if (added) {
        at->second = qv::bench::sampleExecutable(megabytes * 1024 * 1024);
    }
    return at->second;
}

void BM_patchBinary(benchmark::State& state) {
    const Data& bytes = executable(static_cast<std::size_t>(state.range(0)));
    const qv::plist::Array patches = qv::bench::workedExamplePatches();
    qv::dispatch::MainQueue mainQueue;
    qv::Console console(mainQueue);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::patch::patchBinary(bytes, patches, console));
        // Whatever the patch call queued through the console runs here, inside the timed
        // iteration.
        mainQueue.drain();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The floor: a copy of the bytes, then a plain search-and-replace of each patch.
void BM_byteSearchAndReplace(benchmark::State& state) {
    const Data& bytes = executable(static_cast<std::size_t>(state.range(0)));
    const qv::plist::Array patches = qv::bench::workedExamplePatches();
    for (auto _ : state) {
        // The floor patches in place, so it copies first and the copy is part of its time.
        Data copy = bytes;
        benchmark::DoNotOptimize(qv::bench::replaceBytes(copy, patches));
        benchmark::DoNotOptimize(copy);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

}  // namespace

// Sizes in MB.
BENCHMARK(BM_patchBinary)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_byteSearchAndReplace)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
