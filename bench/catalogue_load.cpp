/*
 * Times loading a catalogue file into the dictionary the controller keeps, for the shipped
 * catalogue and for a generated one of 500 entries. Both benchmarks go through loadCatalogue,
 * which calls qv::catalogue::loadCatalogue once per iteration, skips the run on the first failure
 * and reports the file's size as a counter. The large case builds its dictionary from the shipped
 * one, packs it and writes it into a work area before timing starts.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "catalogue/CatalogueFile.h"
#include "platform/Paths.h"
#include "plist/Codec.h"

// Catalogue load: a catalogue file read and unpacked to the dictionary the controller keeps.
namespace {

namespace fs = std::filesystem;

const fs::path kShipped = QV_RUNTIME_DIR "/Ostrel.plist";

void loadCatalogue(benchmark::State& state, const fs::path& file) {
    for (auto _ : state) {
        qv::Result<qv::plist::Dictionary> catalogue = qv::catalogue::loadCatalogue(file);
        if (!catalogue) {
            state.SkipWithError(catalogue.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(catalogue);
    }
    // The error-code overload keeps a missing file from throwing here; on failure the counter
    // holds no real size.
    std::error_code ec;
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(file, ec));
}

void BM_LoadShippedCatalogue(benchmark::State& state) {
    loadCatalogue(state, kShipped);
}
BENCHMARK(BM_LoadShippedCatalogue)->Unit(benchmark::kMillisecond);

// 500 entries made from the shipped ones, 250 per section.
void BM_Load500EntryCatalogue(benchmark::State& state) {
    qv::Result<qv::plist::Dictionary> shipped = qv::catalogue::loadCatalogue(kShipped);
    if (!shipped) {
        state.SkipWithError(shipped.error().c_str());
        return;
    }
    qv::plist::Dictionary large;
    for (const char* section : {"Desktops", "Laptops"}) {
        const qv::plist::Dictionary& source = *shipped->dict(section);
        qv::plist::Dictionary entries;
        for (int i = 0; i < 250; ++i) {
            // Cycles through the section's entries: with 40 shipped entries, i = 41 takes the
            // second one again, and the " #41" suffix keeps the key distinct, so set adds an entry
            // instead of replacing one.
            const auto& model = *(source.begin() + i % static_cast<int>(source.size()));
            entries.set(model.key + " #" + std::to_string(i), model.value);
        }
        large.set(section, std::move(entries));
    }
    qv::WorkArea folder;
    const fs::path file = folder.path() / "Large.plist";
    qv::Result<qv::plist::Dictionary> packed = qv::catalogue::packCatalogue(large, 1);
    if (!packed || !qv::plist::writeFile(file, *packed)) {
        state.SkipWithError("cannot write the generated catalogue");
        return;
    }
    loadCatalogue(state, file);
}
BENCHMARK(BM_Load500EntryCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace
