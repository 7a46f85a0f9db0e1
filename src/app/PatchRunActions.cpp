#include "app/AppDelegate.h"
#include "app/CodecDumpId.h"
#include "app/PatchRunStart.h"
#include "output/AppleAlcRoutes.h"
#include "output/DriverBundleCheck.h"
#include "output/WorkingArea.h"
#include "output/WritableFolder.h"
#include "patch/ResourcePatcher.h"
#include "platform/Files.h"
#include "run/PatchRun.h"
#include "run/RequestCheck.h"
#include "selection/Sheet.h"

using namespace qv::selection;

namespace {

constexpr std::int64_t kLaptopLayout = 3;

// The line of a window that closes once its run has ended: what the run left in the output
// folder.
std::string closingLine(bool written, const std::string& outputRoot) {
    return "Closing the window: " + (written ? qv::run::outputsWrittenNotice(outputRoot)
                                             : qv::run::nothingWrittenNotice(outputRoot));
}

// What a run of the user's files builds its resources from: the codec dump, or their files.
qv::run::CodecResources userResources(const AppDelegate& app) {
    if (app.codecDump) {
        return qv::run::CodecDumpResources{app.codecDump};
    }
    return qv::run::OwnResources{app.customUserFiles.value_or(std::vector<std::string>{})};
}

}  // namespace

qv::run::PatchRequest AppDelegate::patchRequest(bool standardRun) const {
    qv::run::PatchRequest request;
    request.driverBundle = AppleHDApath;
    request.driverBundleKept = !systemHasDriverBundle();
    request.codecName = choosenCodec;
    request.targetId = target_id;
    request.patchId = patch_id;
    if (standardRun) {
        const bool laptop = codecsPopupLaptops.indexOfSelectedItem() > 0;
        const auto section =
            laptop ? qv::patch::CatalogueSection::Laptops : qv::patch::CatalogueSection::Desktops;
        const qv::plist::Dictionary* entry =
            qv::patch::codecEntry(OstrelPlist, section, choosenCodec);
        request.resources = qv::run::CatalogueCodec{
            laptop, entry ? std::optional<qv::plist::Dictionary>(*entry) : std::nullopt};
        // A codec dump opened with a catalogue choice of its codec is the board the chosen
        // layout is checked against.
        if (codecDump && codecDumpPath && target_id &&
            qv::app::codecDumpId(*codecDump) == *target_id) {
            request.boardCodec = codecDump;
            request.boardCodecSource = *codecDumpPath;
        }
    } else {
        request.resources = userResources(*this);
    }
    if (isCloverConfig && CloverConfig) {
        request.cloverConfig = qv::plist::DictionaryFile{*CloverConfig, cloverConfigFormat};
        request.cloverConfigFile = cloverConfigPath;
    }
    if (OpenCoreConfig) {
        request.openCoreConfig = qv::plist::DictionaryFile{*OpenCoreConfig, openCoreConfigFormat};
        request.openCoreConfigFile = openCoreConfigPath;
    }
    request.bootLoaders = bootLoaders;
    request.devicePath = openCoreDevicePath;
    request.outputRoot = paths.outputRoot;
    request.workArea = paths.workArea;
    request.shippedFiles = paths.resourcesFolder;
    request.sysfsRoot = hardwareSources.sysfsRoot;
    request.procRoot = hardwareSources.procRoot;
    return request;
}

qv::run::RunControl::Answer AppDelegate::stopRun() {
    const std::string root = paths.outputRoot.string();
    if (runState == qv::RunState::Idle) {
        // The run ended while the user was asked.
        appendText(closingLine(lastRunCompleted, root), qv::Color::White);
        return lastRunCompleted ? qv::run::RunControl::Answer::TooLate
                                : qv::run::RunControl::Answer::Stopped;
    }
    const auto answer =
        runControl ? runControl->requestStop() : qv::run::RunControl::Answer::Stopped;
    stopCameTooLate = answer == qv::run::RunControl::Answer::TooLate;
    appendText(stopCameTooLate ? "The run had already begun to place its outputs in " + root +
                                     ": the window closes when it has ended."
                               : "Stopping the run: none of its outputs is placed, and the "
                                 "window closes when it has ended.",
               qv::Color::White);
    return answer;
}

void AppDelegate::endRun() {
    pendingRun.reset();
    runControl.reset();
    runState = qv::RunState::Idle;
    runProgress.setHidden(true);
}

std::shared_ptr<qv::run::RunControl> AppDelegate::newRunControl() {
    // The busy indicator goes before the run's last lines (its summary) show; the run state
    // follows with its report, once the run has said everything.
    return std::make_shared<qv::run::RunControl>(qv::run::RunControl::Hooks{
        whilePlacing, [this] { mainQueue.async([this] { runProgress.setHidden(true); }); }});
}

bool AppDelegate::refusedDuringRun() {
    if (runState == qv::RunState::Idle) {
        return false;
    }
    appendText(kRunUnderWayMessage, qv::Color::Red);
    return true;
}

// One run at a time. The request is taken here, on the main thread, from the selection and the
// files the user opened; while the run is under way the actions that would change them are
// refused, and the worker reads only its own copy.
void AppDelegate::create(const qv::Control* sender) {
    const bool standardRun = sender == &patchButton;
    const FirstStage stage = firstStageOf(standardRun, codecsPopupDesktops.indexOfSelectedItem(),
                                          codecsPopupLaptops.indexOfSelectedItem());
    // A run that would switch off the AppleALC the user's configuration loads asks first.
    if (runState == qv::RunState::Idle && stage != FirstStage::NoCodecChosen &&
        !std::exchange(patchedDriverRouteChosen, false) &&
        qv::run::mergeSwitchesOffAppleAlc(patchRequest(standardRun))) {
        theSender = sender;
        appleAlcRouteTextField.setStringValue(
            "Your configuration loads AppleALC, which this patch run would switch off in its "
            "merged copy. Which route do you take?\n\n" +
            qv::output::appleAlcRouteLine() + "\n\n" + qv::output::patchedDriverRouteLine());
        beginSheet(mainQueue, appleAlcRouteWindow);
        return;
    }
    auto idle = qv::RunState::Idle;
    if (!runState.compare_exchange_strong(idle, qv::RunState::Running)) {
        appendText(kRunUnderWayMessage, qv::Color::Red);
        return;
    }
    runProgress.setHidden(false);
    separateConsole();
    _layoutChoosen.reset();
    runControl = newRunControl();
    stopCameTooLate = false;
    theSender = sender;
    pendingRun = patchRequest(standardRun);
    if (stage == FirstStage::LaptopLayout) {
        _layoutChoosen = kLaptopLayout;
    }
    globalQueue.async([this, stage, bundle = pendingRun->driverBundle,
                       outputRoot = pendingRun->outputRoot] {
        // Before any sheet asks for a codec's layout: a run without a driver bundle, or without
        // a folder it can write into, could not use it.
        const bool hasBundle = qv::files::exists(bundle);
        const bool lacksDesktop = hasBundle && paths.outputRootLacksDesktop();
        const auto unwritable = hasBundle && !lacksDesktop
                                    ? qv::output::outputFolderWriteProblem(outputRoot)
                                    : std::nullopt;
        std::optional<std::string> problem;
        if (!hasBundle) {
            problem = noDriverBundleMessage(bundle.string()) + " " +
                      qv::output::kDriverBundleSources +
                      (offerDriverBundleChoice
                           ? " Choose it now, or later with File → Open Driver Bundle…."
                           : "");
        } else if (unwritable) {
            problem = *unwritable +
                      ", aborting: choose another output folder (File → Output "
                      "Folder…).";
        } else if (stage == FirstStage::NoCodecChosen && !lacksDesktop) {
            problem = kNoCodecChosenMessage;
        }
        if (problem || lacksDesktop) {
            if (problem) {
                appendText(*problem, qv::Color::Red);
            }
            mainQueue.async([this, lacksDesktop, hasBundle, offerChoice = unwritable.has_value()] {
                if (lacksDesktop) {
                    refuseMissingDesktop();
                } else if (offerChoice && offerOutputFolderChoice) {
                    offerOutputFolderChoice();
                } else if (!hasBundle && offerDriverBundleChoice) {
                    offerDriverBundleChoice();
                }
                lastRunCompleted = false;
                endRun();
            });
            return;
        }
        announceMissingOutputFolder();
        switch (stage) {
            case FirstStage::ChooseLayout:
                runState = qv::RunState::WaitingForSheet;
                showLayoutIdChooserWindow();
                break;
            case FirstStage::LaptopLayout:
                mainQueue.async([this] { continueCreate(); });
                break;
            case FirstStage::NoCodecChosen:
                break;
        }
    });
}

void AppDelegate::continueCreate() {
    runState = qv::RunState::Running;
    runProgress.setHidden(false);
    if (!runControl) {
        runControl = newRunControl();
    }
    if (!pendingRun) {
        // Called without create (the chooser's end after a start from elsewhere): the request
        // is taken now.
        pendingRun = patchRequest(theSender == &patchButton);
    }
    pendingRun->layout = _layoutChoosen;
    globalQueue.async([this, request = std::move(*pendingRun), control = runControl] {
        qv::run::RunReport report = qv::run::runPatch(request, console, control.get());
        mainQueue.async([this, report = std::move(report)]() mutable {
            if (report.completed) {
                restoreDefaultAppleHDApath();
                if (stopCameTooLate) {
                    appendText(closingLine(true, report.outputRoot.string()), qv::Color::White);
                }
            }
            lastRunCompleted = report.completed;
            lastReport = std::move(report);
            endRun();
            showOutputFolder();
        });
    });
    pendingRun.reset();
}

void AppDelegate::clean() {
    qv::output::WorkingArea{paths.workArea}.clean();
}

// Where the system has no driver bundle of its own (Linux), a reset would only make the next
// run fail: the user's bundle is kept for the session.
void AppDelegate::restoreDefaultAppleHDApath() {
    if (systemHasDriverBundle()) {
        AppleHDApath = paths.systemDriverBundle.string();
    }
}

bool AppDelegate::systemHasDriverBundle() const {
    return qv::files::exists(paths.systemDriverBundle);
}

void AppDelegate::setBootLoaders(qv::BootLoaders chosen) {
    if (!refusedDuringRun()) {
        bootLoaders = chosen;
    }
}
