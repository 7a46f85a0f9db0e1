#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <string_view>

#include "plist/Codec.h"
#include "samplebundle/SampleBundle.h"
#include "samplebundle/SampleResources.h"

// Reading XML property lists as a user's driver bundle holds them, from the realistic sample
// bundle (150 layouts): the driver's Info.plist, the hardware-config plug-in's Info.plist (one
// HDAConfigDefault entry per layout) and Platforms.xml, the largest resource file, written as
// the driver ships its resources: a bare <dict> without declaration or <plist>.
namespace {

using namespace qv;

plist::Data xmlOf(const plist::Dictionary& root) {
    return *plist::serialize(plist::Value(root));
}

plist::Data bareDictOf(const plist::Dictionary& root) {
    const plist::Data xml = xmlOf(root);
    const std::string_view text(reinterpret_cast<const char*>(xml.data()), xml.size());
    const std::size_t start = text.find("<dict>");
    const std::size_t end = text.rfind("</plist>");
    return plist::Data(xml.begin() + static_cast<std::ptrdiff_t>(start),
                       xml.begin() + static_cast<std::ptrdiff_t>(end));
}

struct Files {
    plist::Data driverInfo;
    plist::Data hardwareConfigInfo;
    plist::Data platforms;
};

const Files& files() {
    static const Files made = [] {
        const sample::BundleOptions options = sample::realisticOptions();
        const std::vector<int> layouts = sample::layoutNumbers(options);
        std::mt19937 rng(options.seed);
        Files f;
        f.driverInfo = xmlOf(sample::driverInfo(options));
        f.platforms = bareDictOf(sample::platformsResource(layouts, rng));
        f.hardwareConfigInfo = xmlOf(sample::hardwareConfigInfo(options, layouts, rng));
        return f;
    }();
    return made;
}

void read(benchmark::State& state, const plist::Data& bytes) {
    for (auto _ : state) {
        auto value = plist::parse(bytes);
        if (!value) {
            state.SkipWithError(value.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void BM_ReadDriverInfo(benchmark::State& state) {
    read(state, files().driverInfo);
}
BENCHMARK(BM_ReadDriverInfo)->Unit(benchmark::kMicrosecond);

void BM_ReadHardwareConfigInfo(benchmark::State& state) {
    read(state, files().hardwareConfigInfo);
}
BENCHMARK(BM_ReadHardwareConfigInfo)->Unit(benchmark::kMicrosecond);

void BM_ReadPlatformsResource(benchmark::State& state) {
    read(state, files().platforms);
}
BENCHMARK(BM_ReadPlatformsResource)->Unit(benchmark::kMicrosecond);

}  // namespace
