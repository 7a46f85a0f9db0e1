/*
 * Times conversion between bytes and hex text over 8 MiB of pseudo-random bytes: stringFromData
 * one way and HexStringToData back, the latter also on text broken into spaced groups. All three
 * count throughput in raw bytes, so their rates compare directly.
 */
#include <benchmark/benchmark.h>

#include "patch/QVStringFormat.h"

namespace {

using qv::plist::Data;

constexpr std::size_t kSize = 8 * 1024 * 1024;

const Data& executableBytes() {
    static const Data bytes = [] {
        Data data(kSize);
        std::uint32_t state = 1;
        for (auto& byte : data) {
            state = state * 1664525u + 1013904223u;
            // Keeps the top eight bits of each linear congruential step, giving the same bytes on
            // every run.
            byte = static_cast<std::uint8_t>(state >> 24);
        }
        return data;
    }();
    return bytes;
}

void BM_stringFromData(benchmark::State& state) {
    const Data& bytes = executableBytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(QVStringFormat::stringFromData(bytes, 0));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_HexStringToData(benchmark::State& state) {
    const std::string text = QVStringFormat::stringFromData(executableBytes(), 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(QVStringFormat::HexStringToData(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

// The same text with a space between every four bytes, as the platform writes byte buffers.
void BM_HexStringToDataWithSpaces(benchmark::State& state) {
    const std::string plain = QVStringFormat::stringFromData(executableBytes(), 0);
    std::string text;
    text.reserve(plain.size() + plain.size() / 8);
    // Each 8 hex characters are one four-byte group, so the text grows by one eighth, which the
    // reserve above allows for.
    for (std::size_t i = 0; i < plain.size(); i += 8) {
        text.append(plain, i, 8).push_back(' ');
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(QVStringFormat::HexStringToData(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

}  // namespace

BENCHMARK(BM_stringFromData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HexStringToData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HexStringToDataWithSpaces)->Unit(benchmark::kMillisecond);
