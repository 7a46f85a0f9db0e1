#include "app/AppDelegate.h"
#include "output/CloverConfig.h"
#include "output/OutputParts.h"
#include "output/PatchedExecutable.h"
#include "output/WorkingArea.h"
#include "platform/Files.h"
#include "selection/PatchRunStart.h"

namespace {

using qv::Color;

const char* const kLayoutNote =
    "\nOstrel use layout-id 3 for laptop's codecs,\nInstead for Desktop's codecs:\n"
    "layout-id 5 for 3 ports supported (Pink, Green, Blue).\n"
    "layout-id 7 for 5/6 ports supported (Grey, Black, Orange, Pink, Green, Blue).\n"
    "layout-id 9 for 5/6 ports supported (Grey, Black, Orange, Pink, Green, Blue, CodecAddress: "
    "2).\n\nUse that to activate  AppleHDA.kext using DSDT.aml, DUVIdovezi.kext, Clover patches "
    "or Enoch embedded DUVIdovezi!";

// Makes a fresh working copy of the bundle the run starts from.
bool copyDriverBundle(AppDelegate& app, const qv::output::WorkingArea& area) {
    qv::files::removeItem(area.workingCopy());
    if (auto copied = qv::files::copySelfContained(app.AppleHDApath, area.workingCopy()); !copied) {
        app.appendText(
            "Problem copying " + app.AppleHDApath + ": " + copied.error() + ", aborting.",
            Color::Red);
        return false;
    }
    return true;
}

// The boot loaders' configurations for the patches and the enabler kext: Clover's configuration
// builds the enabler after it; without it the enabler is built alone. OpenCore's folder takes a
// copy of the enabler.
bool writeBootLoaderFiles(AppDelegate& app, const qv::plist::Array& patches) {
    const qv::BootLoaders bootLoaders = app.bootLoaders;
    if (qv::writesClover(bootLoaders)) {
        if (!app.isCloverConfig) {
            app.CloverConfig.emplace();
        }
        if (!app.addPatch(patches)) {
            return false;
        }
    } else if (!app.createDUVIdoveziforLayout(app._layoutChoosen.value_or(0))) {
        return false;
    }
    return !qv::writesOpenCore(bootLoaders) || app.addOpenCore(patches);
}

// Patches the executable of the working copy, after the boot-loader configuration and the
// enabler kext have been made for the same patches.
bool patchBinary(AppDelegate& app, const qv::output::WorkingArea& area) {
    const qv::plist::Array patches = app.find_codec_ranges();
    if (patches.empty()) {
        app.appendText("Problem encountered building the patch.", Color::Red);
        return false;
    }
    if (!writeBootLoaderFiles(app, qv::output::bootLoaderPatches(patches))) {
        return false;
    }
    auto patched = app.patchKextAtPath(area.workingCopy().string(), &patches);
    if (!patched) {
        return false;
    }
    if (auto written = qv::output::writePatchedExecutable(area.workingCopy(), *patched); !written) {
        app.appendText(
            "Problem writing the patched AppleHDA binary: " + written.error() + ", aborting.",
            Color::Red);
        return false;
    }
    app.appendText("AppleHDA binary succesfully patched!");
    return true;
}

// The layout, platform and hardware-config resources from the catalogue; all three steps run.
bool patchResources(AppDelegate& app) {
    int done = app.patchLayoutXML();
    done += app.patchPlatformXML();
    if (app.patchAppleHDAHardwareConfigDriverInfo()) {
        ++done;
        app.appendText("AppleHDAHardwareConfigDriver.kext/Contents/Info.plist patched!");
    }
    return done == 3;
}

// The user's own resources, into the working copy and the dummy kext; all three steps run.
bool copyUserResources(AppDelegate& app, const qv::output::WorkingArea& area) {
    qv::files::createFolder(area.dummyMacOS(), true);
    qv::files::createFolder(area.dummyResources(), true);
    if (app.codecDump && !app.writeCodecDumpResources()) {
        return false;
    }
    int done = app.copyLayoutXMLandCompressIfNeeded();
    done += app.copyPlatformXMLandCompressIfNeeded();
    done += app.copyAHHCDInfo();
    return done == 3;
}

bool deliverDummy(AppDelegate& app, bool built, const qv::output::WorkingArea& area) {
    if (!built) {
        app.appendText("Problem creating aDummyHDA.kext..", Color::Red);
        return false;
    }
    if (!app.copyFileAtPath(area.dummyKext().string())) {
        return false;
    }
    app.appendText("aDummyHDA.kext generated successfully (copied to " +
                   app.outputFolderFor("aDummyHDA.kext").string() + "/)!");
    return true;
}

// The second stage of a run, from the working copy to the output folder. Answers whether the
// run went through to its end; every stop has logged its reason in red.
bool runSecondStage(AppDelegate& app) {
    const qv::output::WorkingArea area{app.paths.workArea};
    if (area.root.empty()) {
        app.appendText("No working area, aborting.", Color::Red);
        return false;
    }
    app.clean();
    if (!qv::files::exists(app.AppleHDApath)) {
        app.appendText(qv::selection::noDriverBundleMessage(app.AppleHDApath), Color::Red);
        return false;
    }
    if (!app.target_id || !app.patch_id) {
        app.appendText("No codec to patch for, aborting.", Color::Red);
        return false;
    }
    // The patch button starts a standard run; the sheets' go starts a run of the user's files.
    const bool standardRun = app.theSender == &app.patchButton;
    const bool needsBinaryPatch = *app.target_id != *app.patch_id;
    if (!copyDriverBundle(app, area)) {
        return false;
    }
    if (!app.determineRangesArrayByDriverAtPath(app.AppleHDApath)) {
        app.appendText("Unknown AppleHDA version, or malformed bundle...", Color::Red);
        return false;
    }
    if (needsBinaryPatch) {
        if (!patchBinary(app, area)) {
            return false;
        }
    } else {
        app.appendText("Skipping binary patch because not needed!");
    }
    if (!(standardRun ? patchResources(app) : copyUserResources(app, area))) {
        app.appendText("Problem patching xml files, aborting", Color::Red);
        return false;
    }
    if (!app.copyFileAtPath(area.workingCopy().string())) {
        return false;
    }
    app.appendText("AppleHDA.kext copied to " + app.outputFolderFor("AppleHDA.kext").string() +
                   "/!");
    if (!deliverDummy(app, standardRun ? app.createDummyHDA() : app.createDummyHDAUser(), area)) {
        return false;
    }
    if (standardRun) {
        app.appendText(kLayoutNote);
    }
    app.copyCodecCommander();
    if (standardRun && app.codecsPopupLaptops.indexOfSelectedItem() > 0) {
        app._layoutChoosen = 3;
        if (!app.createIRQpatch()) {
            return false;
        }
    }
    if (!app.createHDEFpath()) {
        return false;
    }
    app.copyREADME();
    return true;
}

// Adds README.txt for what the run delivered and moves everything into the output folder.
// Answers the parts placed (none when nothing was delivered), or nothing when they could not
// be placed (logged in red).
std::optional<std::vector<qv::output::OutputPart>> placeOutputs(AppDelegate& app) {
    qv::output::StagedOutputs& staged = *app.stagedOutputs;
    std::vector<qv::output::OutputPart> parts;
    if (staged.folder.empty()) {
        return parts;
    }
    for (const std::filesystem::path& item : staged.items) {
        parts.push_back(qv::output::describeOutput(item));
    }
    parts.push_back(qv::output::describeOutput("README.txt"));
    if (auto written = qv::files::writeTextAtomically(staged.folder / "README.txt",
                                                      qv::output::readmeText(parts));
        !written) {
        app.appendText("Error writing README.txt: " + written.error(), Color::Red);
        return std::nullopt;
    }
    staged.items.emplace_back("README.txt");
    if (auto moved = qv::output::moveStagedOutputs(staged, app.paths.outputRoot); !moved) {
        app.appendText(moved.error(), Color::Red);
        return std::nullopt;
    }
    return parts;
}

// The second stage with its outputs built in a staging folder: they reach the output folder
// only when the run goes through to its end, so a stopped run leaves it as it was. A run that
// completes ends with a summary of what went where.
bool runStaged(AppDelegate& app) {
    app.stagedOutputs.emplace();
    std::optional<std::vector<qv::output::OutputPart>> placed;
    if (runSecondStage(app)) {
        placed = placeOutputs(app);
    }
    const std::filesystem::path stagingFolder = app.stagedOutputs->folder;
    app.stagedOutputs.reset();
    if (!placed) {
        if (!stagingFolder.empty()) {
            qv::files::removeItem(stagingFolder);
            app.appendText(
                "Nothing of this run was written to " + app.paths.outputRoot.string() + ".",
                Color::White);
        }
        return false;
    }
    app.clean();
    app.restoreDefaultAppleHDApath();
    if (!placed->empty()) {
        app.appendText(qv::output::summaryText(app.paths.outputRoot, *placed), Color::White);
    }
    return true;
}

}  // namespace

void AppDelegate::continueCreate() {
    runState = qv::RunState::Running;
    globalQueue.async([this] {
        const bool completed = runStaged(*this);
        lastRunCompleted = completed;
        runState = qv::RunState::Idle;
    });
}
