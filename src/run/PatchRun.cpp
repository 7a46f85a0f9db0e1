#include "run/PatchRun.h"

#include "output/CloverConfig.h"
#include "output/DriverBundleCheck.h"
#include "output/DummyKext.h"
#include "output/OutputParts.h"
#include "output/PatchedExecutable.h"
#include "output/Staging.h"
#include "output/UserFileCodecs.h"
#include "output/WritableFolder.h"
#include "platform/ExitCleanup.h"
#include "platform/Files.h"
#include "run/RequestCheck.h"
#include "run/RunContext.h"
#include "run/RunLines.h"
#include "run/RunMessages.h"

namespace qv::run {

namespace {

// Stops the run with its reason in red when status failed.
bool said(RunContext& run, const Status& status) {
    if (!status) {
        run.appendText(status.error(), Color::Red);
    }
    return status.ok();
}

// Makes a fresh working copy of the bundle the run starts from.
bool copyDriverBundle(RunContext& run) {
    Status copied = files::removeIfPresent(run.area.workingCopy());
    if (copied) {
        copied = files::copySelfContained(run.request.driverBundle, run.area.workingCopy());
    }
    if (!copied) {
        run.appendText("Problem copying " + run.request.driverBundle.string() + ": " +
                           copied.error() + ", aborting.",
                       Color::Red);
    }
    return copied.ok();
}

// The boot loaders' configurations for the patches and the enabler kext: Clover's configuration
// builds the enabler after it; without it the enabler is built alone. OpenCore's folder takes a
// copy of the enabler.
Status writeBootLoaderFiles(RunContext& run, const plist::Array& patches) {
    const BootLoaders bootLoaders = run.request.bootLoaders;
    if (writesClover(bootLoaders)) {
        if (auto added = addPatch(run, patches); !added) {
            return added;
        }
    } else if (auto enabler = createDUVIdoveziforLayout(run, run._layoutChoosen.value_or(0));
               !enabler) {
        return enabler;
    }
    return writesOpenCore(bootLoaders) ? addOpenCore(run, patches) : success();
}

// Patches the executable of the working copy, after the boot-loader configuration and the
// enabler kext have been made for the same patches.
bool patchBinary(RunContext& run) {
    const plist::Array patches = find_codec_ranges(run);
    if (patches.empty()) {
        run.appendText("Problem encountered building the patch.", Color::Red);
        return false;
    }
    if (!said(run, writeBootLoaderFiles(run, output::bootLoaderPatches(patches)))) {
        return false;
    }
    auto patched = patchKextAtPath(run, patches);
    if (!patched) {
        return false;
    }
    if (auto written = output::writePatchedExecutable(run.area.workingCopy(), *patched); !written) {
        run.appendText(
            "Problem writing the patched AppleHDA binary: " + written.error() + ", aborting.",
            Color::Red);
        return false;
    }
    run.appendText("AppleHDA binary succesfully patched!");
    return true;
}

// The layout, platform and hardware-config resources from the catalogue; all three steps run.
bool patchResources(RunContext& run) {
    int done = patchLayoutXML(run);
    done += patchPlatformXML(run);
    if (patchAppleHDAHardwareConfigDriverInfo(run)) {
        ++done;
        run.appendText("AppleHDAHardwareConfigDriver.kext/Contents/Info.plist patched!");
    }
    return done == 3;
}

// A codec outside the supported table is patched in place of the default patch codec: the run
// says so and how to choose another.
void sayUnknownCodec(RunContext& run) {
    if (run.request.codecName == "Unknown") {
        run.appendText("The codec " + run.targetId() +
                           " is not in the supported codec table: it is patched in place of the "
                           "codec " +
                           run.request.patchId.value_or("(null)") +
                           ". To patch it in place of another, give quorvane patch --patch-codec "
                           "NAME (quorvane list shows the names).",
                       Color::Yellow);
    }
}

// The codec IDs the user's resources are made for, when they name another than the run's.
void sayOtherCodecOfResources(RunContext& run) {
    for (const auto& [file, codecId] : output::codecIdsOfUserFiles(run.customUserFiles)) {
        if (codecId != run.targetId()) {
            run.appendText(file + " is made for codec " + codecId + ", not for the codec " +
                               run.targetId() +
                               " the run patches for: the driver will not use "
                               "it for this codec.",
                           Color::Yellow);
        }
    }
}

// The user's own resources, into the working copy and the dummy kext; all three steps run.
bool copyUserResources(RunContext& run) {
    if (auto made = output::createDummyFolders(run.area); !made) {
        run.appendText("Problem creating aDummyHDA.kext: " + made.error(), Color::Red);
        return false;
    }
    if (std::holds_alternative<CodecDumpResources>(run.request.resources) &&
        !said(run, writeCodecDumpResources(run))) {
        return false;
    }
    if (std::holds_alternative<OwnResources>(run.request.resources)) {
        sayOtherCodecOfResources(run);
    }
    int done = copyLayoutXMLandCompressIfNeeded(run);
    done += copyPlatformXMLandCompressIfNeeded(run);
    done += copyAHHCDInfo(run);
    return done == 3;
}

bool deliverDummy(RunContext& run, bool built) {
    if (!built) {
        run.appendText("Problem creating aDummyHDA.kext..", Color::Red);
        return false;
    }
    if (!said(run, copyFileAtPath(run, run.area.dummyKext()))) {
        return false;
    }
    run.appendText(frontEndText(run.request,
                                "aDummyHDA.kext generated successfully (for " +
                                    outputFolderFor(run, "aDummyHDA.kext").string() + "/)!",
                                "aDummyHDA.kext generated successfully!"));
    return true;
}

// The second stage of a run, from the working copy to the staging folder. Answers whether the
// run went through to its end; every stop has logged its reason in red.
bool runSecondStage(RunContext& run) {
    const PatchRequest& request = run.request;
    if (run.area.root.empty()) {
        run.appendText("No working area, aborting.", Color::Red);
        return false;
    }
    run.area.clean();
    if (!files::exists(request.driverBundle)) {
        run.appendText(noDriverBundleMessage(request.driverBundle.string()), Color::Red);
        return false;
    }
    if (!request.targetId || !request.patchId) {
        run.appendText("No codec to patch for, aborting.", Color::Red);
        return false;
    }
    if (auto problem = outputRootProblem(request)) {
        run.appendText(*problem, Color::Red);
        return false;
    }
    if (auto problem = output::outputFolderWriteProblem(request.outputRoot)) {
        run.appendText(*problem + ", aborting: " +
                           frontEndText(request, "choose another output folder.",
                                        "give another output folder with --output DIR."),
                       Color::Red);
        return false;
    }
    if (auto problem = passedOnFileProblem(request)) {
        run.appendText(*problem, Color::Red);
        return false;
    }
    if (auto problem = output::missingExecutableProblem(request.driverBundle)) {
        run.appendText(*problem, Color::Red);
        return false;
    }
    if (!said(run, checkUserConfigurations(run))) {
        return false;
    }
    const bool standardRun = request.isStandardRun();
    if (standardRun) {
        sayCatalogueFit(run);
    } else {
        sayUnknownCodec(run);
    }
    const bool needsBinaryPatch = *request.targetId != *request.patchId;
    if (!copyDriverBundle(run)) {
        return false;
    }
    if (!determineRangesArrayByDriverAtPath(run, request.driverBundle)) {
        run.appendText("Unknown AppleHDA version, or malformed bundle...", Color::Red);
        return false;
    }
    if (needsBinaryPatch) {
        if (!patchBinary(run)) {
            return false;
        }
    } else {
        run.appendText("Skipping binary patch because not needed!");
    }
    if (!(standardRun ? patchResources(run) : copyUserResources(run))) {
        run.appendText("Problem patching xml files, aborting", Color::Red);
        return false;
    }
    // The dummy kext is made from the working copy before the copy moves to its output folder.
    const bool dummyBuilt = standardRun ? createDummyHDA(run) : createDummyHDAUser(run);
    if (!said(run, copyFileAtPath(run, run.area.workingCopy()))) {
        return false;
    }
    run.appendText(frontEndText(
        request,
        "AppleHDA.kext patched (for " + outputFolderFor(run, "AppleHDA.kext").string() + "/)!",
        "AppleHDA.kext patched!"));
    if (!deliverDummy(run, dummyBuilt)) {
        return false;
    }
    if (standardRun) {
        run.appendText(layoutNote(request));
    }
    copyCodecCommander(run);
    if (request.isLaptopRun()) {
        run._layoutChoosen = 3;
        if (!said(run, createIRQpatch(run))) {
            return false;
        }
    }
    if (!said(run, createHDEFpath(run))) {
        return false;
    }
    copyREADME(run);
    return true;
}

// Adds README.txt for what the run delivered and moves everything into the output folder.
// Answers the parts placed, or nothing when they could not be placed (logged in red). What each
// part replaces is worked out while the output folder is held for the move, after any move a
// killed run left there is finished or undone, so that README.txt and the summary describe the
// folder as the move finds it, whatever other runs into it do meanwhile.
std::optional<std::vector<output::OutputPart>> placeOutputs(RunContext& run, RunControl* control) {
    output::StagedOutputs& staged = run.staged;
    const output::OutputFacts facts{writesClover(run.request.bootLoaders),
                                    run.request.cloverConfig.has_value(),
                                    run.request.openCoreConfig.has_value(),
                                    writesOpenCore(run.request.bootLoaders),
                                    run.cloverMends,
                                    run.openCoreMends,
                                    run.request.keepUserValues,
                                    run.HDAversion};
    std::vector<output::OutputPart> parts;
    if (staged.folder.empty()) {
        return parts;
    }
    for (const std::filesystem::path& item : staged.items) {
        parts.push_back(output::describeOutput(item, facts));
    }
    parts.push_back(output::describeOutput("README.txt", facts));
    const output::OutputFolderHold held = output::holdOutputFolder(run.request.outputRoot);
    output::recoverAbandonedRuns(run.request.outputRoot, held);
    if (control && !control->beginPlacing()) {
        run.appendText("The run was stopped before it placed its outputs.", Color::White);
        return std::nullopt;
    }
    for (output::OutputPart& part : parts) {
        part.replaces = files::exists(run.request.outputRoot / part.where);
    }
    if (auto written = files::writeTextAtomically(
            staged.folder / "README.txt", output::readmeText(parts), files::Durability::Unsynced);
        !written) {
        run.appendText("Error writing README.txt: " + written.error(), Color::Red);
        return std::nullopt;
    }
    staged.items.emplace_back("README.txt");
    Status moved = success();
    cleanup::uninterrupted([&] {
        moved = output::moveStagedOutputs(staged, run.request.outputRoot, held);
        if (moved) {
            cleanup::setInterruptionNotice(outputsWrittenNotice(run.request.outputRoot.string()));
        }
    });
    if (!moved) {
        run.appendText(moved.error(), Color::Red);
        return std::nullopt;
    }
    return parts;
}

}  // namespace

RunContext::RunContext(const PatchRequest& r, Console& c)
    : request(r), console(c), area{r.workArea}, _layoutChoosen(r.layout) {
    if (r.cloverConfig) {
        CloverConfig = *r.cloverConfig;
    }
    OpenCoreConfig = r.openCoreConfig;
    if (const auto* own = std::get_if<OwnResources>(&r.resources)) {
        customUserFiles = own->files;
    }
}

RunReport runPatch(const PatchRequest& request, Console& console, RunControl* control) {
    RunReport report;
    report.outputRoot = request.outputRoot;
    const Console::LinesOfThisThread lines;
    cleanup::setInterruptionNotice(nothingWrittenNotice(request.outputRoot.string()));
    {
        RunContext run(request, console);
        std::optional<std::vector<output::OutputPart>> placed;
        if (runSecondStage(run)) {
            placed = placeOutputs(run, control);
        }
        const bool staged = !run.staged.folder.empty();
        if (!placed && staged) {
            files::discard(run.staged.folder);
        }
        cleanup::forget(run.staged.folder);
        if (placed) {
            run.area.clean();
        }
        // From here the run touches nothing the next one uses.
        if (control) {
            control->end();
        }
        if (!placed && staged) {
            run.appendText(
                "Nothing of this run was written to " + request.outputRoot.string() + ".",
                Color::White);
        }
        if (placed) {
            if (const std::string reset = driverBundleResetLine(request); !reset.empty()) {
                run.appendText(reset, Color::White);
            }
            if (!placed->empty()) {
                run.appendText(output::summaryText(request.outputRoot, *placed), Color::White);
            }
            report.completed = true;
            report.written = std::move(*placed);
        }
        report.driverVersion = run.HDAversion;
    }
    cleanup::setInterruptionNotice({});
    report.lines = lines.lines();
    return report;
}

}  // namespace qv::run
