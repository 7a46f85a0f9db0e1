#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "applealc/TreeReader.h"
#include "codec/CodecChoice.h"
#include "codec/CodecFile.h"
#include "codec/CodecReader.h"
#include "codec/CodecShow.h"
#include "codec/PinRoles.h"
#include "codec/ResourceBuilder.h"
#include "codec/ResourceCheck.h"
#include "codec/ResourceFolder.h"
#include "codec/ResourcePlists.h"
#include "codec/ResourceReader.h"
#include "entries/AppleAlcFit.h"
#include "plist/Codec.h"
#include "samplebundle/DenseCodecDump.h"
#include "samplebundle/SampleAlcTree.h"

// Resources from the real codec dumps in ../shared/codec-dumps beside the source tree: reading
// a dump and building its resources (as XML, in memory), per codec; and checking the written
// resources of every dump of the folder against their dumps, as `codec verify` does. One real
// board against every layout of a codec folder of AppleALC's size (60 layouts, in a tree of 11
// such folders and 660 PinConfigs entries), in the process and as a whole `codec fit` process.
// And the hostile case: a dense codec of 250 nodes whose mixers take every other node, alone and
// as many as fit in the 16 MiB a dump may have.
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::vector<fs::path> corpusDumps() {
    std::vector<fs::path> dumps;
    std::error_code error;
    for (const auto& item :
         fs::directory_iterator(fs::path(QV_SOURCE_DIR) / ".." / "shared" / "codec-dumps", error)) {
        if (item.path().extension() == ".txt") {
            dumps.push_back(item.path());
        }
    }
    std::ranges::sort(dumps);
    return dumps;
}

// Reads the dump and builds the XML of the three resources of each of its analog codecs;
// answers how many codecs it built for.
std::size_t readAndBuild(const fs::path& dump) {
    auto codecs = qv::codec::readCodecFile(dump.string());
    std::size_t built = 0;
    for (const qv::codec::Codec& codec : codecs.ok() ? *codecs : std::vector<qv::codec::Codec>{}) {
        if (!qv::codec::hasWiredAnalogPins(codec)) {
            continue;
        }
        const auto resources = qv::codec::buildResources(codec, 7);
        const qv::plist::Array configs{qv::codec::configDefaultPlist(resources.configDefault)};
        benchmark::DoNotOptimize(qv::plist::serialize(
            qv::plist::Dictionary{{"PathMaps", qv::codec::pathMapsPlist(resources.platform)}}));
        benchmark::DoNotOptimize(qv::plist::serialize(qv::codec::layoutPlist(resources.layout)));
        benchmark::DoNotOptimize(qv::plist::serialize(qv::codec::hardwareConfigInfoPlist(configs)));
        ++built;
    }
    return built;
}

// Each iteration goes through every dump; the counters give the median and the slowest of the
// per-codec times (a dump's time over its analog codecs).
void BM_ReadDumpAndBuildResources(benchmark::State& state) {
    const std::vector<fs::path> dumps = corpusDumps();
    if (dumps.empty()) {
        state.SkipWithError("no ../shared/codec-dumps beside the source tree");
        return;
    }
    std::vector<double> perCodec(dumps.size(), 0);
    std::vector<std::size_t> codecs(dumps.size(), 1);
    for (auto _ : state) {
        for (std::size_t i = 0; i < dumps.size(); ++i) {
            const auto start = Clock::now();
            codecs[i] = std::max<std::size_t>(readAndBuild(dumps[i]), 1);
            perCodec[i] += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
    }
    for (std::size_t i = 0; i < dumps.size(); ++i) {
        perCodec[i] /= static_cast<double>(state.iterations()) * static_cast<double>(codecs[i]);
    }
    std::ranges::sort(perCodec);
    state.counters["median_ms_per_codec"] = perCodec[perCodec.size() / 2];
    state.counters["max_ms_per_codec"] = perCodec.back();
    state.counters["dumps"] = static_cast<double>(dumps.size());
}
BENCHMARK(BM_ReadDumpAndBuildResources)->Unit(benchmark::kMillisecond);

// The written resources of every dump checked against it: reading the dump and the three files
// and the check, for the whole folder per iteration.
void BM_VerifyWholeFolder(benchmark::State& state) {
    const std::vector<fs::path> dumps = corpusDumps();
    if (dumps.empty()) {
        state.SkipWithError("no ../shared/codec-dumps beside the source tree");
        return;
    }
    const fs::path scratch = fs::temp_directory_path() / "qv-bench-codec-verify";
    struct Written {
        fs::path dump;
        std::size_t chosen;
        std::vector<fs::path> files;
    };
    std::vector<Written> written;
    for (std::size_t i = 0; i < dumps.size(); ++i) {
        auto codecs = qv::codec::readCodecFile(dumps[i].string());
        auto chosen = codecs.ok() ? qv::codec::chooseCodec(*codecs, {})
                                  : qv::Result<std::size_t>(qv::Error{"unreadable"});
        if (!chosen.ok()) {
            continue;
        }
        auto files = qv::codec::writeResourceFolder(
            qv::codec::buildResources((*codecs)[*chosen], 7), scratch / std::to_string(i), {});
        if (files.ok()) {
            written.push_back({dumps[i], *chosen, *files});
        }
    }
    std::size_t errors = 0;
    for (auto _ : state) {
        errors = 0;
        for (const Written& item : written) {
            auto codecs = qv::codec::readCodecFile(item.dump.string());
            qv::codec::ResourceSet set;
            for (const fs::path& file : item.files) {
                benchmark::DoNotOptimize(qv::codec::readResourceFile(file, set));
            }
            errors += qv::codec::checkResources((*codecs)[item.chosen], set)
                          .count(qv::codec::Finding::Severity::Error);
        }
    }
    std::error_code error;
    fs::remove_all(scratch, error);
    state.counters["dumps"] = static_cast<double>(written.size());
    state.counters["errors"] = static_cast<double>(errors);
}
BENCHMARK(BM_VerifyWholeFolder)->Unit(benchmark::kMillisecond);

// A real ALC892 board, and an AppleALC-shaped tree for it in the system's temporary folder: its
// folder with layouts 1 to 60 built for it (every third packed, every fourth without a PinConfigs
// entry) in one shared platform file, and ten more folders of 60 layouts each for other codec IDs.
struct AlcTreeForBoard {
    fs::path dump =
        fs::path(QV_SOURCE_DIR) / "../shared/codec-dumps/catalogue-codecs/alc892-asus-m488td-v.txt";
    fs::path tree = fs::temp_directory_path() / "qv-bench-applealc";
    std::optional<qv::codec::Codec> board;

    AlcTreeForBoard() {
        auto codecs = qv::codec::readCodecFile(dump.string());
        auto chosen = codecs.ok() ? qv::codec::chooseCodec(*codecs, {})
                                  : qv::Result<std::size_t>(qv::Error{"unreadable"});
        if (!chosen.ok()) {
            return;
        }
        board = (*codecs)[*chosen];
        std::vector<qv::sample::AlcCodec> folders;
        for (std::uint16_t n = 0; n < 11; ++n) {
            qv::sample::AlcCodec folder{"Codec" + std::to_string(n),
                                        "Realtek",
                                        static_cast<std::uint16_t>(n == 0 ? 0x0892 : 0x0a00 + n),
                                        {},
                                        {},
                                        true};
            for (std::int64_t id = 1; id <= 60; ++id) {
                folder.layouts.push_back({id,
                                          qv::codec::buildResources(*board, id),
                                          id % 3 == 0,
                                          id % 4 != 0,
                                          std::nullopt,
                                          {},
                                          false});
            }
            folders.push_back(std::move(folder));
        }
        std::error_code error;
        fs::remove_all(tree, error);
        if (!qv::sample::writeAlcTree(tree, folders).ok()) {
            board.reset();
        }
    }
    ~AlcTreeForBoard() {
        std::error_code error;
        fs::remove_all(tree, error);
    }
};

// Reading the tree and fitting the board against every layout of its folder.
void BM_AppleAlcFit(benchmark::State& state) {
    const AlcTreeForBoard fixture;
    if (!fixture.board) {
        state.SkipWithError("no ../shared/codec-dumps beside the source tree: no real board");
        return;
    }
    std::size_t fitting = 0;
    for (auto _ : state) {
        auto tree = qv::applealc::readTree(fixture.tree);
        const auto fits = qv::entries::fitAppleAlc(*tree, *fixture.board);
        fitting = std::ranges::count_if(fits.front().layouts,
                                        [](const auto& layout) { return layout.fits(); });
    }
    state.counters["layouts_fitting"] = static_cast<double>(fitting);
}
BENCHMARK(BM_AppleAlcFit)->Unit(benchmark::kMillisecond);

// `quorvane codec fit DUMP --applealc TREE` as a whole process, start to exit.
void BM_AppleAlcFitWholeProcess(benchmark::State& state) {
    const AlcTreeForBoard fixture;
    if (!fixture.board) {
        state.SkipWithError("no ../shared/codec-dumps beside the source tree: no real board");
        return;
    }
    const std::string command = std::string(QV_RUNTIME_DIR) + "/quorvane codec fit '" +
                                fixture.dump.string() + "' --applealc '" + fixture.tree.string() +
                                "' >/dev/null 2>&1";
    int status = 0;
    for (auto _ : state) {
        status = std::system(command.c_str());
    }
    state.counters["exit_status"] = WEXITSTATUS(status);
}
BENCHMARK(BM_AppleAlcFitWholeProcess)->Unit(benchmark::kMillisecond);

// One dense codec: read, its resources built, and its pin table (every pin's walk) made.
void BM_DenseCodec(benchmark::State& state) {
    const std::string text = qv::sample::denseCodecText(250);
    for (auto _ : state) {
        auto codecs = qv::codec::readCodecs(text);
        const auto resources = qv::codec::buildResources(codecs->front(), 7);
        benchmark::DoNotOptimize(resources);
        benchmark::DoNotOptimize(qv::codec::codecShowText(codecs->front()));
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DenseCodec)->Unit(benchmark::kMillisecond);

// A dump at the 16 MiB limit made of dense codecs: read, and every codec shown as JSON (with
// every wired pin's path), as `codec show --json` does.
void BM_DenseDumpAtTheLimit(benchmark::State& state) {
    std::string text;
    while (text.size() < (std::size_t{16} << 20) - 400'000) {
        text += qv::sample::denseCodecText(250, (text.size() / 400'000) % 16);
    }
    std::size_t codecs = 0;
    for (auto _ : state) {
        auto read = qv::codec::readCodecs(text);
        codecs = read->size();
        benchmark::DoNotOptimize(qv::codec::codecsJson(*read));
    }
    state.counters["codecs"] = static_cast<double>(codecs);
    state.counters["MiB"] = static_cast<double>(text.size()) / (1 << 20);
}
BENCHMARK(BM_DenseDumpAtTheLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
