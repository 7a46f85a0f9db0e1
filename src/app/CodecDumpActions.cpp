// A codec dump opened or dropped: the window says which catalogue layout fits its codec, and
// offers that catalogue entry or a run whose resources are built from the dump.
#include <numeric>

#include "app/AppDelegate.h"
#include "app/CodecDumpId.h"
#include "codec/CodecChoice.h"
#include "codec/CodecFile.h"
#include "codec/CodecName.h"
#include "codec/DumpBoard.h"
#include "codec/ResourceBuilder.h"
#include "platform/Files.h"
#include "selection/Sheet.h"

using qv::selection::beginSheet;
using qv::selection::endSheet;

namespace {

// fitCodecDump gives this when no driver bundle exists and no tree is open, and
// endCodecDumpFitWindow gives it when a bundle is needed and missing; both leave
// codecDumpAwaitsDriverBundle set, so a later drop of a bundle reopens the fit sheet.
constexpr const char* kDumpAwaitsBundleMessage =
    "The codec dump is kept: open your vanilla AppleHDA.kext (File → Open Driver Bundle…, or "
    "drop it onto this window) and the choice of the catalogue entry or of resources built for "
    "this board opens.";

}  // namespace

// Checks run in order: no run under way, the file reads, it holds an analog codec, one is chosen
// (at the given address if any), and that codec can have resources built. Any failure is said in
// red before any kept field is touched, so the earlier dump stays in use.
bool AppDelegate::openCodecDump(const std::string& path, std::optional<unsigned> address) {
    if (refusedDuringRun()) {
        return false;
    }
    auto contents = qv::codec::readCodecFileContents(path);
    if (!contents) {
        appendText("Cannot use the codec dump " + contents.error(), qv::Color::Red);
        return false;
    }
    const std::vector<qv::codec::Codec>& codecs = contents->codecs;
    const std::vector<std::size_t> analog = qv::codec::analogCodecs(codecs);
    if (analog.empty()) {
        appendText(
            "Cannot use the codec dump " + path + ": " + qv::codec::noAnalogCodecText(codecs),
            qv::Color::Red);
        return false;
    }
    auto chosen = qv::codec::chooseCodec(codecs, {std::nullopt, address});
    if (!chosen) {
        appendText("Cannot use the codec dump " + path + ": " + chosen.error(), qv::Color::Red);
        return false;
    }
    const qv::codec::Codec& codec = codecs[*chosen];
    if (auto why = qv::codec::whyNoResources(codec)) {
        appendText("Cannot use the codec dump " + path + ": " + *why, qv::Color::Red);
        return false;
    }
    for (const std::string& warning : codec.warnings) {
        appendText(path + ", " + warning, qv::Color::Yellow);
    }
    // The source named as replaced is the earlier dump, else the user's own resource files when a
    // non-empty set of them is kept; reopening the same dump path says nothing.
    sayReplaced(codecDumpPath ? codecDumpPath
                : customUserFiles && !customUserFiles->empty()
                    ? std::optional<std::string>("your own resource files")
                    : std::nullopt,
                path);
    // The chosen codec is copied into shared read-only storage, since contents ends with this
    // call.
    codecDump = std::make_shared<const qv::codec::Codec>(codec);
    codecDumpPath = path;
    // The board comes from the dump's path and text with the hardware source roots; fitCodecDump
    // passes it to every fit.
    codecDumpBoard = qv::codec::dumpFileBoard(path, contents->text, codec, hardwareSources.procRoot,
                                              hardwareSources.sysfsRoot);
    codecDumpSiblings.clear();
    // Siblings are the dump's other analog codecs, kept only when no address was given, since an
    // address names one codec. Example: analog codecs at positions 0 and 2 with 2 chosen leave
    // codec 0 as the one sibling.
    for (std::size_t i : address ? std::vector<std::size_t>{} : analog) {
        if (i != *chosen) {
            codecDumpSiblings.push_back(codecs[i]);
        }
    }
    // The dump takes the place of the user's own resource files, which sayReplaced has named
    // already.
    customUserFiles.reset();
    appendText("get codec dump at " + path + ": " + qv::codec::codecLine(*codecDump) + ".",
               qv::Color::White);
    showAudioSummary();
    codecDumpFitCodecTextfield.setStringValue(qv::codec::codecLine(*codecDump));
    // fitCodecDump reads codecDump and codecDumpBoard, so it must follow their assignment.
    fitCodecDump();
    return true;
}

// Precondition: codecDump is set, as it is dereferenced unchecked. Only the chosen codec's fit
// sets the sheet's choices; each sibling is fitted for the report alone.
void AppDelegate::fitCodecDump() {
    const qv::app::DumpFit fit =
        qv::app::fitOfCodecDump(OstrelPlist, *codecDump, appleAlcTree.get(), codecDumpBoard);
    codecDumpFit = fit.best;
    appleAlcFit = fit.appleAlc;
    appleAlcTreeDamaged = fit.treeDamaged;
    std::vector<qv::ConsoleLine> said;
    if (!codecDumpSiblings.empty()) {
        // The chosen codec goes first, then the siblings, and positions 0 to n-1 name them all, so
        // the heading lists every analog codec kept.
        std::vector<qv::codec::Codec> codecs{*codecDump};
        codecs.insert(codecs.end(), codecDumpSiblings.begin(), codecDumpSiblings.end());
        std::vector<std::size_t> positions(codecs.size());
        std::iota(positions.begin(), positions.end(), std::size_t{0});
        said.push_back({qv::codec::analogCodecsText(codecs, positions) +
                            ": each is fitted below; the sheet's ways on are for the one at "
                            "address " +
                            std::to_string(codecDump->address) + ".",
                        qv::Color::White});
    }
    said.insert(said.end(), fit.said.begin(), fit.said.end());
    for (const qv::codec::Codec& sibling : codecDumpSiblings) {
        const qv::app::DumpFit other =
            qv::app::fitOfCodecDump(OstrelPlist, sibling, appleAlcTree.get(), codecDumpBoard);
        said.insert(said.end(), other.said.begin(), other.said.end());
    }
    std::string text;
    for (const qv::ConsoleLine& line : said) {
        appendText(line.text, line.color);
        // The text view gets the same lines as the console, joined by newlines with none before
        // the first.
        text += (text.empty() ? "" : "\n") + line.text;
    }
    codecDumpFitTextView.setString(text);
    // The catalogue's ways on patch a driver bundle: without one they would lead nowhere, unless
    // AppleALC's ways are on offer, which need none.
    codecDumpAwaitsDriverBundle = !qv::files::exists(AppleHDApath);
    // With a tree open the sheet opens even without a bundle, and showCodecDumpFitWindow clears
    // the flag.
    if (codecDumpAwaitsDriverBundle && !appleAlcTree) {
        appendText(kDumpAwaitsBundleMessage, qv::Color::Yellow);
        return;
    }
    showCodecDumpFitWindow();
}

void AppDelegate::showCodecDumpFitWindow() {
    codecDumpAwaitsDriverBundle = false;
    // Each use button shows only when its fit exists; the build button also needs an undamaged
    // tree.
    useCatalogueFitButton.setHidden(!codecDumpFit);
    useAppleAlcFitButton.setHidden(!appleAlcFit);
    useAppleAlcFitButton.setTitle(
        appleAlcFit ? "Use AppleALC layout " + std::to_string(appleAlcFit->layout) : std::string());
    buildAppleAlcButton.setHidden(!appleAlcTree || appleAlcTreeDamaged);
    beginSheet(mainQueue, codecDumpFitWindow);
}

void AppDelegate::endCodecDumpFitWindow(const qv::Control* sender) {
    // The sheet closes for every sender. The AppleALC buttons act without the run and dump checks;
    // the catalogue and board buttons need no run under way and a kept dump, and any other sender
    // only closes.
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
        // A title that is absent gives -1, and index 0 is the menu's no-choice item, which
        // popupPressed ignores, so neither selects anything.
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
        // popupPressed takes the selection as if the user made it, setting the target and patch
        // codec ids.
        popupPressed(&menu);
        return;
    }
    // Reached by the board button, and by the catalogue button when no catalogue fit is kept; both
    // need a driver bundle, else the dump waits for one.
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
    // The dump's ID is set by code, so the change handler is called directly to react as to typed
    // text.
    controlTextDidChange(fullCodecsListTextField);
}

void AppDelegate::sayReplaced(const std::optional<std::string>& before, const std::string& after) {
    // Silent when nothing was kept before or the same source is opened again.
    if (before && *before != after) {
        appendText(*before + " is no longer used: " + after + " takes its place.",
                   qv::Color::White);
    }
}
