/*
 * Takes a drop of files into the controller. It forgets the configurations and codec dump held
 * before and sends a lone codec dump to openCodecDump. For any other drop it prints what
 * classifyDrop found and takes the bundle, configurations and user files it reports.
 */
#include "app/AppDelegate.h"
#include "codec/CodecFile.h"
#include "output/DroppedFiles.h"
#include "selection/PatchRunStart.h"

// A drop changes what a run reads, so none is taken while a run is under way.
bool AppDelegate::prepareForDragOperation(const std::vector<std::string>& dropped) {
    if (runState != qv::RunState::Idle) {
        appendText(qv::selection::kRunUnderWayMessage, qv::Color::Red);
        return true;
    }
    // The held configurations and dump are cleared even for an empty drop, which then ends here.
    CloverConfig.reset();
    isCloverConfig = false;
    codecDump.reset();
    OpenCoreConfig.reset();
    if (dropped.empty()) {
        return true;
    }
    console.clear();
    appendText("Scanning dragged files..");
    // A single file that reads as a codec dump goes no further; the codec list is reset only for
    // other drops.
    if (dropped.size() == 1 && qv::codec::readCodecFile(dropped.front()).ok()) {
        openCodecDump(dropped.front());
        return true;
    }
    fullCodecsListPopup.selectItemAtIndex(0);
    fullCodecsListTextField.setStringValue("");
    auto outcome = qv::output::classifyDrop(dropped, paths.systemDriverBundle);
    for (const auto& line : outcome.lines) {
        appendText(line.text, line.color);
    }
    if (outcome.driverBundle) {
        AppleHDApath = *outcome.driverBundle;
    }
    if (outcome.bootLoaderConfig) {
        CloverConfig = std::move(outcome.bootLoaderConfig);
        isCloverConfig = true;
    }
    if (outcome.openCoreConfig) {
        OpenCoreConfig = std::move(outcome.openCoreConfig);
    }
    if (outcome.setsUserFiles) {
        customUserFiles = std::move(outcome.userFiles);
    }
    if (outcome.opensManualEntry) {
        showfullCodecsListWindow();
    }
    return true;
}
