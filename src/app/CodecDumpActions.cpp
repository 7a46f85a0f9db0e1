// A codec dump opened or dropped: the window says which catalogue layout fits its codec, and
// offers that catalogue entry or a run whose resources are built from the dump.
#include "app/AppDelegate.h"
#include "app/CodecDumpId.h"
#include "codec/CodecChoice.h"
#include "codec/CodecFile.h"
#include "codec/CodecName.h"
#include "codec/ResourceBuilder.h"
#include "platform/Files.h"
#include "selection/Sheet.h"

using qv::selection::beginSheet;
using qv::selection::endSheet;

namespace {

constexpr const char* kDumpAwaitsBundleMessage =
    "The codec dump is kept: open your vanilla AppleHDA.kext (File → Open Driver Bundle…, or "
    "drop it onto this window) and the choice of the catalogue entry or of resources built for "
    "this board opens.";

}  // namespace

bool AppDelegate::openCodecDump(const std::string& path, std::optional<unsigned> address) {
    if (refusedDuringRun()) {
        return false;
    }
    auto codecs = qv::codec::readCodecFile(path);
    if (!codecs) {
        appendText("Cannot use the codec dump " + codecs.error(), qv::Color::Red);
        return false;
    }
    auto chosen = qv::codec::chooseCodec(*codecs, {std::nullopt, address});
    if (!chosen) {
        appendText("Cannot use the codec dump " + path + ": " + chosen.error(), qv::Color::Red);
        return false;
    }
    const qv::codec::Codec& codec = (*codecs)[*chosen];
    if (auto why = qv::codec::whyNoResources(codec)) {
        appendText("Cannot use the codec dump " + path + ": " + *why, qv::Color::Red);
        return false;
    }
    for (const std::string& warning : codec.warnings) {
        appendText(path + ", " + warning, qv::Color::Yellow);
    }
    sayReplaced(codecDumpPath ? codecDumpPath
                : customUserFiles && !customUserFiles->empty()
                    ? std::optional<std::string>("your own resource files")
                    : std::nullopt,
                path);
    codecDump = std::make_shared<const qv::codec::Codec>((*codecs)[*chosen]);
    codecDumpPath = path;
    customUserFiles.reset();
    appendText("get codec dump at " + path + ": " + qv::codec::codecLine(*codecDump) + ".",
               qv::Color::White);
    showAudioSummary();
    codecDumpFitCodecTextfield.setStringValue(qv::codec::codecLine(*codecDump));
    fitCodecDump();
    return true;
}

void AppDelegate::fitCodecDump() {
    const qv::app::DumpFit fit =
        qv::app::fitOfCodecDump(OstrelPlist, *codecDump, appleAlcTree.get());
    codecDumpFit = fit.best;
    appleAlcFit = fit.appleAlc;
    codecDumpFitTextView.setString(fit.text);
    appendText(fit.text, qv::Color::White);
    // The catalogue's ways on patch a driver bundle: without one they would lead nowhere, unless
    // AppleALC's ways are on offer, which need none.
    codecDumpAwaitsDriverBundle = !qv::files::exists(AppleHDApath);
    if (codecDumpAwaitsDriverBundle && !appleAlcTree) {
        appendText(kDumpAwaitsBundleMessage, qv::Color::Yellow);
        return;
    }
    showCodecDumpFitWindow();
}

void AppDelegate::showCodecDumpFitWindow() {
    codecDumpAwaitsDriverBundle = false;
    useCatalogueFitButton.setHidden(!codecDumpFit);
    useAppleAlcFitButton.setHidden(!appleAlcFit);
    useAppleAlcFitButton.setTitle(
        appleAlcFit ? "Use AppleALC layout " + std::to_string(appleAlcFit->layout) : std::string());
    buildAppleAlcButton.setHidden(!appleAlcTree);
    beginSheet(mainQueue, codecDumpFitWindow);
}

void AppDelegate::endCodecDumpFitWindow(const qv::Control* sender) {
    endSheet(mainQueue, codecDumpFitWindow);
    if (sender == &useAppleAlcFitButton) {
        useAppleAlcLayout();
        return;
    }
    if (sender == &buildAppleAlcButton) {
        buildAppleAlcOverlay();
        return;
    }
    if ((sender != &useCatalogueFitButton && sender != &buildForBoardButton) ||
        refusedDuringRun() || !codecDump) {
        return;
    }
    if (sender == &useCatalogueFitButton && codecDumpFit) {
        const bool desktop = codecDumpFit->section == qv::patch::CatalogueSection::Desktops;
        qv::PopUpButton& menu = desktop ? codecsPopupDesktops : codecsPopupLaptops;
        const int index = menu.indexOfItemWithTitle(codecDumpFit->entry);
        if (index <= 0) {
            return;
        }
        menu.selectItemAtIndex(index);
        appendText("\"" + codecDumpFit->entry + "\" is chosen in the " +
                       qv::app::sectionMenuTitle(codecDumpFit->section) + " menu" +
                       (desktop ? ", with layout " + std::to_string(codecDumpFit->layout) +
                                      " preset in the layout chooser"
                                : std::string()) +
                       ": press Patch to build it.",
                   qv::Color::White);
        popupPressed(&menu);
        return;
    }
    if (!qv::files::exists(AppleHDApath)) {
        codecDumpAwaitsDriverBundle = true;
        appendText(kDumpAwaitsBundleMessage, qv::Color::Yellow);
        return;
    }
    showCodecDumpEntry();
}

void AppDelegate::showCodecDumpEntry() {
    codecDumpAwaitsDriverBundle = false;
    showfullCodecsListWindow();
    fullCodecsListTextField.setStringValue(qv::app::codecDumpId(*codecDump));
    controlTextDidChange(fullCodecsListTextField);
}

void AppDelegate::sayReplaced(const std::optional<std::string>& before, const std::string& after) {
    if (before && *before != after) {
        appendText(*before + " is no longer used: " + after + " takes its place.",
                   qv::Color::White);
    }
}
