#include "app/AppDelegate.h"
#include "applealc/TreeReader.h"
#include "codec/CodecFile.h"
#include "output/DriverBundleCheck.h"
#include "output/DroppedFiles.h"
#include "platform/Files.h"

// Every file the user opens is kept, whatever the order, until another of its kind takes its
// place: a driver bundle, a Clover configuration, an OpenCore configuration, AppleALC's tree, and
// either their own resource files or a codec dump. A drop changes what a run uses, so none is taken
// while a run is under way.
bool AppDelegate::prepareForDragOperation(const std::vector<std::string>& dropped,
                                          qv::FilesFrom from) {
    if (refusedDuringRun() || dropped.empty()) {
        return true;
    }
    separateConsole();
    appendText(from == qv::FilesFrom::Drop ? "Scanning dragged files.."
               : from == qv::FilesFrom::CommandLine
                   ? "Scanning the files named on the command line.."
                   : "Scanning the files opened..");
    std::vector<std::string> others;
    std::optional<std::string> dump;
    bool tree = false;
    for (const std::string& path : dropped) {
        if (!dump && qv::codec::readCodecFile(path).ok()) {
            dump = path;
            continue;
        }
        // Taken at once: a codec dump of this drop is fitted over it too.
        if (!tree && qv::files::isDirectory(path) &&
            qv::output::droppedKind(path) == qv::output::DroppedKind::Other) {
            if (auto read = qv::applealc::readTree(path)) {
                takeAppleAlcTree(path, std::move(*read), false);
                tree = true;
                continue;
            }
        }
        others.push_back(path);
    }
    if (!others.empty()) {
        fullCodecsListPopup.selectItemAtIndex(0);
        fullCodecsListTextField.setStringValue("");
        auto outcome = qv::output::classifyDrop(others, paths.systemDriverBundle);
        for (const auto& line : outcome.lines) {
            appendText(line.text, line.color);
        }
        if (outcome.configurationRefused) {
            std::vector<std::string> inUse;
            for (const auto& file : {openCoreConfigPath, cloverConfigPath}) {
                if (file) {
                    inUse.push_back(*file);
                }
            }
            appendText(qv::output::configurationInUseLine(inUse), qv::Color::White);
        }
        // Going back to the system's bundle (a refused drop) is only possible where it exists,
        // and the refusal has said so already. A bundle refused as it is given never replaces
        // the one in use.
        const bool refusedBundle = outcome.driverBundle &&
                                   qv::output::driverBundleProblem(*outcome.driverBundle) &&
                                   *outcome.driverBundle != paths.systemDriverBundle.string();
        if (refusedBundle) {
            appendText("AppleHDA.kext in use stays " + AppleHDApath + ".", qv::Color::White);
        } else if (outcome.driverBundle &&
                   (*outcome.driverBundle != paths.systemDriverBundle.string() ||
                    systemHasDriverBundle())) {
            if (AppleHDApath != paths.systemDriverBundle.string() &&
                *outcome.driverBundle != paths.systemDriverBundle.string()) {
                sayReplaced(AppleHDApath, *outcome.driverBundle);
            }
            AppleHDApath = *outcome.driverBundle;
        }
        if (outcome.bootLoaderConfig) {
            sayReplaced(cloverConfigPath, *outcome.bootLoaderConfigPath);
            CloverConfig = std::move(outcome.bootLoaderConfig);
            cloverConfigPath = outcome.bootLoaderConfigPath;
            cloverConfigFormat = outcome.configurationFormat;
            isCloverConfig = true;
        }
        if (outcome.openCoreConfig) {
            sayReplaced(openCoreConfigPath, *outcome.openCoreConfigPath);
            OpenCoreConfig = std::move(outcome.openCoreConfig);
            openCoreConfigPath = outcome.openCoreConfigPath;
            openCoreConfigFormat = outcome.configurationFormat;
        }
        if (outcome.setsUserFiles) {
            if (outcome.userFiles && codecDumpPath) {
                sayReplaced(codecDumpPath, "your own resource files");
                codecDump.reset();
                codecDumpPath.reset();
                codecDumpFit.reset();
                codecDumpFitCodecTextfield.setStringValue("");
                showAudioSummary();
            }
            customUserFiles = std::move(outcome.userFiles);
        }
        if (outcome.opensManualEntry && !dump) {
            showfullCodecsListWindow();
        }
    }
    if (dump) {
        openCodecDump(*dump);
    } else if (tree && codecDump) {
        fitCodecDump();
    } else if (codecDumpAwaitsDriverBundle && codecDump && qv::files::exists(AppleHDApath) &&
               !fullCodecsListWindow.isSheetShown()) {
        showCodecDumpFitWindow();
    }
    return true;
}
