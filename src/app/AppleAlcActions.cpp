// AppleALC's tree in the window: taken from a drop or the File menu (and kept for the next
// sessions), its layouts fitted beside the catalogue's, and the two ways on that the command line
// offers as `config applealc` and `codec resources --applealc`; and the route question asked
// before a patch run that would switch AppleALC off.
#include <utility>

#include "app/AppDelegate.h"
#include "app/PatchRunStart.h"
#include "applealc/BoardOverlay.h"
#include "applealc/Overlay.h"
#include "applealc/TreeProblems.h"
#include "applealc/TreeReader.h"
#include "applealc/TreeSummary.h"
#include "codec/PinRoles.h"
#include "codec/ProcAsound.h"
#include "output/AppleAlcConfigCopy.h"
#include "output/AppleAlcRoutes.h"
#include "platform/Files.h"
#include "selection/Sheet.h"

using qv::selection::beginSheet;
using qv::selection::endSheet;

namespace fs = std::filesystem;

namespace {

// What the window writes for AppleALC goes here, inside the output folder.
constexpr const char* kAppleAlcFolder = "AppleALC";

// Shown with the fit's advice when a layout fits but no configuration was opened to copy.
constexpr const char* kConfigForCopy =
    "Open your config.plist (drop it onto this window) and Use AppleALC layout N writes a merged "
    "copy of it with the layout-id, Lilu and AppleALC enabled and alcid= taken out.";

// Shown when the route question is answered with AppleALC while no fitted layout exists.
constexpr const char* kLayoutNeeded =
    "AppleALC's route needs the layout that fits your board: open AppleALC's tree (its source "
    "folder or its Resources folder) and a codec dump of your board, and the fit sheet names it; "
    "its Use AppleALC layout N then writes the copy of your config.plist.";

// Shown when this machine's codec is to be fitted but no tree is open.
constexpr const char* kTreeNeeded =
    "Which AppleALC layout fits needs AppleALC's tree: open it (File → Open AppleALC's Tree…, its "
    "source folder or its Resources folder), then ask again.";

// Appended whenever this machine's codec cannot be fitted, pointing to a dump instead.
constexpr const char* kDumpInstead =
    "Open a codec dump taken where the codec is (File → Open Codec Dump…) and the fit sheet says "
    "which layout fits it.";

}  // namespace

// On success the tree is handed to `takeAppleAlcTree`. A failed fresh open prints a red line and
// leaves any tree in use untouched. A failed reopen of the kept folder also tells the window to
// forget it, so later sessions stop retrying it.
bool AppDelegate::openAppleAlcTree(const std::string& path, bool keptFromEarlier) {
    auto tree = qv::applealc::readTree(path);
    if (tree) {
        takeAppleAlcTree(path, std::move(*tree), keptFromEarlier);
        return true;
    }
    if (!keptFromEarlier) {
        appendText("Cannot use AppleALC's tree: " + tree.error(), qv::Color::Red);
        return false;
    }
    appendText("AppleALC's tree kept from an earlier session cannot be used: " + tree.error() +
                   ". It is forgotten.",
               qv::Color::Yellow);
    // `keepAppleAlcTree` may be empty where no window keeps trees; calling an empty
    // `std::function` would throw.
    if (keepAppleAlcTree) {
        keepAppleAlcTree(std::nullopt);
    }
    return false;
}

void AppDelegate::takeAppleAlcTree(const std::string& path, qv::applealc::Tree tree,
                                   bool keptFromEarlier) {
    // Runs before the path is replaced, so it compares the previous tree's folder with the new
    // one.
    sayReplaced(appleAlcTreePath, path);
    appleAlcTree = std::make_shared<const qv::applealc::Tree>(std::move(tree));
    appleAlcTreePath = path;
    appendText(
        qv::applealc::treeSummary(*appleAlcTree, qv::applealc::problemsFor(*appleAlcTree, 0, "")) +
            (keptFromEarlier ? " Kept from an earlier session (File → Forget AppleALC's "
                               "Tree clears it)."
                             : ""),
        appleAlcTree->problems.empty() ? qv::Color::White : qv::Color::Yellow);
    // Only a newly opened tree is passed to the window. One reopened from the kept folder is
    // already kept there.
    if (keepAppleAlcTree && !keptFromEarlier) {
        keepAppleAlcTree(path);
    }
}

// Clears the tree, its path, its fit and the damaged flag together, so the fit sheet offers
// nothing from the forgotten tree.
void AppDelegate::forgetAppleAlcTree() {
    if (refusedDuringRun()) {
        return;
    }
    if (appleAlcTreePath) {
        appendText("AppleALC's tree at " + *appleAlcTreePath +
                       " is no longer used, and not kept for the next sessions.",
                   qv::Color::White);
    }
    appleAlcTree.reset();
    appleAlcTreePath.reset();
    appleAlcFit.reset();
    appleAlcTreeDamaged = false;
    if (keepAppleAlcTree) {
        keepAppleAlcTree(std::nullopt);
    }
}

void AppDelegate::fitMachineCodec() {
    if (refusedDuringRun()) {
        return;
    }
    if (!appleAlcTree) {
        appendText(kTreeNeeded, qv::Color::Yellow);
        return;
    }
    // Built only for the message when no suitable codec is found.
    const fs::path asound = hardwareSources.procRoot / "asound";
    if (const auto problem = qv::codec::procAsoundProblem(hardwareSources.procRoot)) {
        appendText("No codec of this machine to fit: " + *problem + ". " + kDumpInstead,
                   qv::Color::Yellow);
        return;
    }
    // The first file whose codec was read and has wired analog pins wins. For example, an HDMI
    // codec listed first is skipped and the analog one after it is opened as a dump.
    for (const qv::codec::ProcCodec& file : qv::codec::readProcCodecs(hardwareSources.procRoot)) {
        if (file.codec && qv::codec::hasWiredAnalogPins(*file.codec)) {
            openCodecDump(file.file.string());
            return;
        }
    }
    appendText("No codec with wired analog pins in " + asound.string() +
                   " (HDMI or DisplayPort codecs have none). " + kDumpInstead,
               qv::Color::Yellow);
}

void AppDelegate::useAppleAlcLayout() {
    if (refusedDuringRun() || !appleAlcFit) {
        return;
    }
    // Holds references to the members, so the table reflects the configurations open at this
    // moment. The Clover entry counts only when the opened Clover file is a configuration.
    struct Config {
        const std::optional<qv::plist::Dictionary>& config;
        const std::optional<std::string>& file;
        qv::plist::Format format;
        const char* folder;
    };
    const Config configs[] = {
        {OpenCoreConfig, openCoreConfigPath, openCoreConfigFormat, "OpenCore"},
        {isCloverConfig ? CloverConfig : std::nullopt, cloverConfigPath, cloverConfigFormat,
         "Clover"},
    };
    // Tells "nothing opened" apart from a written copy, so the fallback advice is printed only
    // when no configuration was found.
    bool anyConfig = false;
    for (const Config& c : configs) {
        if (!c.config || !c.file) {
            continue;
        }
        anyConfig = true;
        // Checked inside the loop so the refusal appears only when something would be written.
        // Returning here also skips any remaining configuration.
        if (paths.outputRootLacksDesktop()) {
            refuseMissingDesktop();
            return;
        }
        const fs::path folder = paths.outputRoot / kAppleAlcFolder / c.folder;
        if (auto made = qv::files::createFolder(folder, true); !made) {
            appendText("Cannot make " + folder.string() + ": " + made.error(), qv::Color::Red);
            return;
        }
        const qv::output::AppleAlcCopy copy =
            qv::output::writeAppleAlcCopy({{*c.config, c.format},
                                           *c.file,
                                           appleAlcFit->layout,
                                           openCoreDevicePath,
                                           hardwareSources.sysfsRoot,
                                           folder / "config.plist",
                                           qv::output::FrontEnd::Window});
        // The copy reports its own lines and colours, and they are relayed as given.
        for (const qv::ConsoleLine& line : copy.lines) {
            appendText(line.text, line.color);
        }
    }
    if (!anyConfig) {
        appendText(appleAlcFit->advice + "\n" + kConfigForCopy, qv::Color::White);
    }
}

// Returns silently when no tree is open, the tree is damaged, or no codec dump is open.
void AppDelegate::buildAppleAlcOverlay() {
    if (refusedDuringRun() || !appleAlcTree || appleAlcTreeDamaged || !codecDump) {
        return;
    }
    if (paths.outputRootLacksDesktop()) {
        refuseMissingDesktop();
        return;
    }
    const qv::applealc::Tree& tree = *appleAlcTree;
    const std::int64_t layout = qv::applealc::boardLayoutId(tree, *codecDump, std::nullopt);
    // For example, a board layout of 11 writes into "AppleALC/Resources for layout 11" under the
    // output folder.
    const fs::path out =
        paths.outputRoot / kAppleAlcFolder / ("Resources for layout " + std::to_string(layout));
    // Checked before anything is written, so a refused overlay leaves no partial folder.
    if (auto refusal = qv::applealc::boardOverlayRefusal(tree, *codecDump, layout, out)) {
        appendText(*refusal, qv::Color::Red);
        return;
    }
    auto written = qv::applealc::writeOverlay(tree, *codecDump, layout, out);
    if (!written) {
        appendText(written.error(), qv::Color::Red);
        return;
    }
    for (const fs::path& file : *written) {
        appendText(file.string(), qv::Color::White);
    }
    appendText(qv::applealc::boardOverlayLine(tree, *codecDump, layout, out), qv::Color::White);
    // An unreadable README is skipped without a message.
    if (const auto readme = qv::files::readBytes(out / "README.txt")) {
        appendText(std::string(readme->begin(), readme->end()), qv::Color::White);
    }
}

void AppDelegate::endAppleAlcRouteWindow(const qv::Control* sender) {
    // The sheet closes first, so a restarted run or the copy's lines follow it.
    endSheet(mainQueue, appleAlcRouteWindow);
    if (sender == &patchedDriverRouteButton) {
        // The flag lets `create`, given the sender of the original press, go on past the route
        // question instead of asking again.
        patchedDriverRouteChosen = true;
        create(theSender);
        return;
    }
    if (sender == &appleAlcRouteButton) {
        // Choosing AppleALC cancels the run. The merged copy is written if a layout fits;
        // otherwise the user is told how to get one.
        appendText(qv::selection::kRunCancelledMessage, qv::Color::White);
        if (appleAlcFit) {
            useAppleAlcLayout();
        } else {
            appendText(kLayoutNeeded, qv::Color::Yellow);
        }
        return;
    }
    // Any other sender, such as a cancel button, just cancels the run.
    appendText(qv::selection::kRunCancelledMessage, qv::Color::White);
}
