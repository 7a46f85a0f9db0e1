/*
 * Collects a run's outputs in a staging folder below the output root, which is made on the first
 * delivery and removed if the process is signalled. Each placed item is recorded once in
 * run.staged.items for the later move into the output folder. The folder an item goes to comes
 * from output::OutputFolder, by codec ID, driver version and whether Clover's files are written.
 * copyFileAtPath moves working-area files; shipped files go through deliver, and a failure there
 * is only reported in red. DSDT patch texts are first written to the working area and then moved.
 */
#include <algorithm>

#include "output/DsdtPatches.h"
#include "output/InstallRoutes.h"
#include "output/OutputFolder.h"
#include "platform/ExitCleanup.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "run/RunContext.h"

namespace qv::run {

namespace {

namespace fs = std::filesystem;

// root / "" would add a trailing separator; this keeps top-level items recorded as their bare
// name, such as "README.pdf".
fs::path below(const fs::path& root, const fs::path& relative) {
    return relative.empty() ? root : root / relative;
}

// The folder an item of that name goes to, relative to the output root.
fs::path relativeFolderFor(const RunContext& run, const std::string& name) {
    // An empty root makes the result relative to the output root.
    return output::OutputFolder{{}, run.targetId(), run.HDAversion}.destinationFor(
        name, writesClover(run.request.bootLoaders));
}

// Writes a DSDT patch text into the working area and delivers it into the output folder.
Status deliverText(RunContext& run, const fs::path& file, std::string_view text) {
    if (auto written = files::writeTextAtomically(file, text, files::Durability::Unsynced);
        !written) {
        return Error{"Error writing " + file.filename().string() + ": " + written.error()};
    }
    return copyFileAtPath(run, file);
}

}  // namespace

Status deliver(RunContext& run, const fs::path& source, const fs::path& folder,
               output::Transfer transfer) {
    const std::string name = source.filename().string();
    const fs::path& outputRoot = run.request.outputRoot;
    // The staging folder is made once per run, by its first delivery, and shared by every later
    // one.
    if (run.staged.folder.empty()) {
        std::string problem;
        // The lambda's optional carries no reason, so the failure text is passed out through
        // problem.
        const auto staging = cleanup::makeRemovedOnSignal([&]() -> std::optional<fs::path> {
            auto made = output::makeStagingFolder(outputRoot);
            if (!made) {
                problem = made.error();
                return std::nullopt;
            }
            return *made;
        });
        if (!staging) {
            return Error{"Error copying " + name + " to " + below(outputRoot, folder).string() +
                         ": " + problem};
        }
        run.staged.folder = *staging;
    }
    if (auto put = output::installItem(source, run.staged.folder, folder, transfer); !put) {
        return put;
    }
    auto& items = run.staged.items;
    // Delivering the same name into the same folder again records it only once.
    if (std::find(items.begin(), items.end(), below(folder, name)) == items.end()) {
        items.push_back(below(folder, name));
    }
    return success();
}

fs::path outputFolderFor(const RunContext& run, const std::string& name) {
    return below(run.request.outputRoot, relativeFolderFor(run, name));
}

Status copyFileAtPath(RunContext& run, const fs::path& path) {
    return deliver(run, path, relativeFolderFor(run, path.filename().string()),
                   output::Transfer::Move);
}

void copyCodecCommander(RunContext& run) {
    // A shipped file that is missing is skipped without a line; a failed delivery is a red line
    // and the run goes on.
    for (const char* name : {"CodecCommander.kext", "hda-verb"}) {
        if (auto resource = shippedFile(run.request.shippedFiles, name)) {
            if (auto delivered = deliver(run, *resource, "CodecCommander"); !delivered) {
                run.appendText(delivered.error(), Color::Red);
            }
        }
    }
}

void copyREADME(RunContext& run) {
    if (auto resource = shippedFile(run.request.shippedFiles, "README.pdf")) {
        if (auto delivered = deliver(run, *resource, {}); !delivered) {
            run.appendText(delivered.error(), Color::Red);
        }
    }
}

Status createHDEFpath(RunContext& run) {
    const BootLoaders bootLoaders = run.request.bootLoaders;
    // The layout may be none here; the placement text depends on which boot loaders the run
    // writes.
    return deliverText(run, run.area.hdefPatch(),
                       output::hdefPatchText(run._layoutChoosen,
                                             output::dsdtPlacement(writesClover(bootLoaders),
                                                                   writesOpenCore(bootLoaders))));
}

Status createIRQpatch(RunContext& run) {
    return deliverText(run, run.area.irqPatch(), output::irqPatchText());
}

}  // namespace qv::run
