// A whole patch run on the realistic sample driver bundle, beside its floor: copying the same
// bundle twice with `cp -a` (the bundle reaches the output folder by way of the working area).
// bench/patch_run_vs_copy.sh runs both and reports the ratio.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "platform/Paths.h"
#include "samplebundle/SampleBundle.h"

namespace {

namespace fs = std::filesystem;

// A desktop codec whose run zeroes range comparisons and patches its ID.
constexpr const char* kDesktopCodec = "Realtek ALC887";
constexpr std::int64_t kLayout = 7;

// A temporary home with the realistic sample bundle, shared by the benchmarks.
struct Sample {
    Sample() {
        std::string pattern = (fs::temp_directory_path() / "qvbench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        bundle = root / "AppleHDA.kext";
        if (!qv::sample::writeBundle(bundle, qv::sample::realisticOptions())) {
            std::abort();
        }
    }
    ~Sample() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
    fs::path bundle;
};

Sample& sample() {
    static Sample s;
    return s;
}

void BM_PatchRun(benchmark::State& state) {
    qv::WorkArea workArea;
    qv::Paths paths;
    paths.home = sample().root / "home";
    paths.desktop = paths.home / "Desktop";
    paths.supportFolder = paths.home / ".local/share/Quorvane";
    paths.resourcesFolder = QV_RUNTIME_DIR;
    paths.workArea = workArea.path();
    paths.outputRoot = sample().root / "OstrelAudio";
    fs::create_directories(paths.supportFolder.parent_path());
    AppDelegate app(paths);
    app.checkForUpdates = false;
    app.updateURL.clear();
    app.applicationDidFinishLaunching();
    app.mainQueue.drain();
    const auto& titles = app.codecsPopupDesktops.itemTitles();
    const auto entry = std::find(titles.begin(), titles.end(), kDesktopCodec);
    if (entry == titles.end()) {
        state.SkipWithError("the catalogue has no desktop entry for the benchmark's codec");
        return;
    }
    app.codecsPopupDesktops.selectItemAtIndex(static_cast<int>(entry - titles.begin()));
    app.popupPressed(&app.codecsPopupDesktops);
    for (auto _ : state) {
        app.prepareForDragOperation({sample().bundle.string()});
        app.theSender = &app.patchButton;
        app._layoutChoosen = kLayout;
        app.continueCreate();
        app.mainQueue.runUntil([&app] { return app.runState == qv::RunState::Idle; });
        app.mainQueue.drain();
        if (!app.lastRunCompleted) {
            state.SkipWithError("the run stopped");
            return;
        }
    }
}
BENCHMARK(BM_PatchRun)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyBundleTwiceWithCpA(benchmark::State& state) {
    const fs::path a = sample().root / "copy-a";
    const fs::path b = sample().root / "copy-b";
    const std::string copy = "cp -a '" + sample().bundle.string() + "' '" + a.string() +
                             "' && cp -a '" + sample().bundle.string() + "' '" + b.string() + "'";
    for (auto _ : state) {
        if (std::system(copy.c_str()) != 0) {
            state.SkipWithError("cp -a failed");
            return;
        }
        state.PauseTiming();
        fs::remove_all(a);
        fs::remove_all(b);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyBundleTwiceWithCpA)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
