#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CodecDumpFit.h"
#include "codec/CodecGraph.h"
#include "hardware/BoardIdentity.h"
#include "platform/Console.h"
#include "platform/Controls.h"
#include "platform/Dispatch.h"
#include "platform/Paths.h"
#include "plist/Codec.h"
#include "plist/Value.h"
#include "run/PatchRequest.h"
#include "run/RunControl.h"
#include "run/RunReport.h"

namespace qv {

// Where the hardware report looks for codecs.
struct HardwareSources {
    std::filesystem::path sysfsRoot = "/sys";
    // Where the kernel's codec files are (asound/card<N>/codec#<A>): a run checks the chosen
    // catalogue layout against this machine's codec there.
    std::filesystem::path procRoot = "/proc";
    // A VoodooHDA dump text; none means the VoodooHDA path finds nothing.
    std::optional<std::filesystem::path> voodooDump;
};

enum class RunState { Idle, Running, WaitingForSheet };

// How files reached the window: dropped onto it, named on the command line, or chosen from its
// File menu.
enum class FilesFrom { Drop, CommandLine, OpenMenu };

using run::BootLoaders;

namespace applealc {
struct Tree;
}

}  // namespace qv

// The one controller: it holds the interface-element models, the catalogue, the selection
// state, the files the user opened and the run state. Its actions fill a patch request; Patch
// hands a copy of it to a worker, which runs it and reports back. Each member is thin around
// stateless functions of the subsystems.
class AppDelegate {
  public:
    explicit AppDelegate(qv::Paths paths);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // ---- platform ----
    qv::dispatch::MainQueue mainQueue;
    qv::Console console{mainQueue};
    qv::Paths paths;
    qv::HardwareSources hardwareSources;
    // Manifest address of the update check (environment or flag may override the default).
    std::string updateURL;
    // Opens a web page in the browser and answers whether it could; none where no browser can
    // be asked (the command line).
    std::function<bool(const std::string&)> openURL;
    // Asks the user for another output folder (the window's folder chooser) when the Desktop
    // folder a run or an enabler writes into is missing; none where nobody can be asked.
    std::function<void()> offerOutputFolderChoice;
    // Opens a folder in the file manager and answers whether it could; none where no file
    // manager can be asked (the command line).
    std::function<bool(const std::string&)> openFolder;
    // Asks the user for the driver bundle to patch (the window's bundle chooser) when a run has
    // none; none where nobody can be asked.
    std::function<void()> offerDriverBundleChoice;
    // Whether start-up schedules the update check; the command line clears it for every
    // subcommand but `update`, so that only that one touches the network.
    bool checkForUpdates = true;

    // ---- interface elements ----
    qv::Window window{"window"};
    qv::TextView textView{"textView"};
    qv::PopUpButton codecsPopupDesktops{"codecsPopupDesktops"};
    qv::PopUpButton codecsPopupLaptops{"codecsPopupLaptops"};
    qv::PopUpButton fullCodecsListPopup{"fullCodecsListPopup"};
    qv::PopUpButton moreThanOneCodecPopup{"moreThanOneCodecPopup"};
    qv::PopUpButton layoutIdPopup{"layoutIdPopup"};
    qv::TextField fullCodecsListTextField{"fullCodecsListTextField"};
    qv::TextField hardwareDetectionInfoTextField{"hardwareDetectionInfoTextField"};
    qv::TextField DUVIdoveziTextField{"DUVIdoveziTextField"};
    qv::TextField layoutIdChooserTextfield{"layoutIdChooserTextfield"};
    qv::TextField layoutIdInfoTextfield{"layoutIdInfoTextfield"};
    qv::TextView HWInfotextView{"HWInfotextView"};
    qv::Button patchButton{"patchButton"};
    qv::Button goButton{"goButton"};
    qv::Button abortButton{"abortButton"};
    qv::Button genEnablerButton{"genEnablerButton"};
    qv::Button infoButton{"infoButton"};
    qv::Button layoutIdChooserOKbutton{"layoutIdChooserOKbutton"};
    qv::Button layoutIdChooserCancelButton{"layoutIdChooserCancelButton"};
    qv::Button multipleCodecsCancelButton{"multipleCodecsCancelButton"};
    qv::Window multipleCodecsWindow{"multipleCodecsWindow"};
    qv::Window fullCodecsListWindow{"fullCodecsListWindow"};
    qv::Window DUVIdoveziWindow{"DUVIdoveziWindow"};
    qv::Window AudioInfoWindow{"AudioInfoWindow"};
    qv::Window layoutIdChooserWindow{"layoutIdChooserWindow"};
    // What a sheet refused, shown in the sheet itself (hidden while there is nothing to say).
    qv::TextField layoutIdRefusalTextfield{"layoutIdRefusalTextfield"};
    qv::TextField DUVIdoveziRefusalTextfield{"DUVIdoveziRefusalTextfield"};
    // The multiple-codec sheet's words: which codec to replace is to be preferred, and why.
    qv::TextField moreThanOneCodecInfoTextfield{"moreThanOneCodecInfoTextfield"};
    // The sheet that follows an opened codec dump: which catalogue layout fits it, and the two
    // ways on (that catalogue entry, or resources built for the board).
    qv::Window codecDumpFitWindow{"codecDumpFitWindow"};
    // The dump's codec, named as the command line names it: name, codec ID and address.
    qv::TextField codecDumpFitCodecTextfield{"codecDumpFitCodecTextfield"};
    qv::TextView codecDumpFitTextView{"codecDumpFitTextView"};
    qv::Button useCatalogueFitButton{"useCatalogueFitButton"};
    qv::Button buildForBoardButton{"buildForBoardButton"};
    // The fit sheet's ways on to AppleALC: its best layout for the dump's codec (into a copy of
    // the user's configuration, or as a trial), and the board's own layout as an overlay of the
    // tree.
    qv::Button useAppleAlcFitButton{"useAppleAlcFitButton"};
    qv::Button buildAppleAlcButton{"buildAppleAlcButton"};
    // Asked before a patch run when the user's configuration loads AppleALC: which route.
    qv::Window appleAlcRouteWindow{"appleAlcRouteWindow"};
    qv::TextField appleAlcRouteTextField{"appleAlcRouteTextField"};
    qv::Button appleAlcRouteButton{"appleAlcRouteButton"};
    qv::Button patchedDriverRouteButton{"patchedDriverRouteButton"};
    // Where the next run writes, and whether that folder is missing.
    qv::TextField outputFolderTextField{"outputFolderTextField"};
    // Shown while a run is at work (not while a sheet waits for the user); hidden in the same
    // step of the main queue as the run's last lines are shown.
    qv::Control runProgress{"runProgress"};

    // ---- catalogue ----
    qv::plist::Dictionary OstrelPlist;
    std::int64_t catalogueVersion = 0;

    // ---- selection state ----
    bool isDesktop = false;
    bool isLaptop = false;
    bool startImmediately = false;
    // nullopt stands for an absent value (the text "(null)").
    std::optional<std::string> choosenCodec;
    std::optional<std::string> target_id;
    std::optional<std::string> patch_id;

    // ---- what the next run uses ----
    std::optional<std::int64_t> _layoutChoosen;
    std::string AppleHDApath;
    bool isCloverConfig = false;
    std::optional<qv::plist::Dictionary> CloverConfig;
    std::optional<std::string> cloverConfigPath;
    qv::plist::Format cloverConfigFormat = qv::plist::Format::Xml;
    // The user's OpenCore configuration (dropped, or named on the command line); each run merges
    // its additions into a copy of it, never into the user's file.
    std::optional<qv::plist::Dictionary> OpenCoreConfig;
    std::optional<std::string> openCoreConfigPath;
    qv::plist::Format openCoreConfigFormat = qv::plist::Format::Xml;
    // The HD Audio controller's device path as the user gave it; without it the run finds one.
    std::optional<std::string> openCoreDevicePath;
    qv::BootLoaders bootLoaders = qv::BootLoaders::CloverAndOpenCore;
    std::optional<std::vector<std::string>> customUserFiles;
    // The codec of an opened codec dump: a run of the user's files builds its resources from it
    // for the layout the user chooses. Opening resource files forgets it, and the reverse.
    std::shared_ptr<const qv::codec::Codec> codecDump;
    std::optional<std::string> codecDumpPath;
    // The machine the dump was taken on (its DMI lines, or this machine's for one of the
    // kernel's codec files here): AppleALC's layouts made for it are preferred.
    qv::hardware::BoardIdentity codecDumpBoard;
    // The dump's other analog codecs, where it holds several and none was chosen by address:
    // each is fitted after the chosen one.
    std::vector<qv::codec::Codec> codecDumpSiblings;
    // A codec dump opened before any driver bundle: its fit sheet opens once a bundle is given.
    bool codecDumpAwaitsDriverBundle = false;
    // The catalogue entry and layout that fit the codec dump best: the fit sheet offers it, and
    // the layout chooser presets its layout when that entry is chosen.
    std::optional<qv::app::CatalogueChoice> codecDumpFit;
    // AppleALC's tree the user opened (or kept from an earlier session) and the folder it was
    // opened as: the fit sheet fits its layouts beside the catalogue's.
    std::shared_ptr<const qv::applealc::Tree> appleAlcTree;
    std::optional<std::string> appleAlcTreePath;
    // Told the folder of each tree taken, and nothing when the tree is forgotten: the window
    // keeps it for the next sessions.
    std::function<void(const std::optional<std::string>&)> keepAppleAlcTree;
    // The tree's best layout for the codec dump, when one fits.
    std::optional<qv::app::AppleAlcChoice> appleAlcFit;
    // The tree is damaged where the codec dump's codec needs it: it offers nothing for it.
    bool appleAlcTreeDamaged = false;
    // Set by the route question's answer for the patched driver: the run it asked before goes on.
    bool patchedDriverRouteChosen = false;
    // Whether the user chose the output folder (this session or an earlier one), rather than the
    // default one in the Desktop folder.
    bool outputFolderChosen = false;

    // ---- patch run state ----
    const qv::Control* theSender = nullptr;
    // The request of the run being started, from the press of Patch (or a sheet's go) until the
    // worker takes its copy.
    std::optional<qv::run::PatchRequest> pendingRun;
    std::atomic<qv::RunState> runState{qv::RunState::Idle};
    // Whether the last run that ended went through to its end, and what it reported.
    std::atomic<bool> lastRunCompleted{false};
    std::optional<qv::run::RunReport> lastReport;
    // Set when the program quits: background work that can stop early (the update check's
    // download) does so.
    std::atomic<bool> terminating{false};
    // The stop of the run under way and word of its end (made for each run).
    std::shared_ptr<qv::run::RunControl> runControl;
    // Set when a stop came once the run had begun to place its outputs: its end says so.
    bool stopCameTooLate = false;
    // Called on a run's thread once it has begun to place its outputs, before they move (none:
    // nothing); where a run can be held in the middle of placing.
    std::function<void()> whilePlacing;

    // ---- application shell ----
    void awakeFromNib();
    void applicationDidFinishLaunching();
    // A yellow notice when the system driver bundle is missing (the window shows it at start).
    void announceMissingSystemDriverBundle();
    bool applicationShouldTerminateAfterLastWindowClosed() { return true; }
    void applicationWillTerminate();
    void appendText(const std::string& text, std::optional<qv::Color> color = std::nullopt) {
        console.appendText(text, color);
    }
    // Sets what follows apart from the console's earlier lines, which stay.
    void separateConsole() { console.separate(); }
    void button_setTextColor(qv::Button& button, qv::Color color);
    void CustomizepopupButton(qv::PopUpButton& popup);

    // ---- hardware report ----
    void getcodecid();
    // The summary under the menus and the audio information sheet: an opened codec dump's
    // codec, and what the hardware report found on this machine.
    void showAudioSummary();
    std::string machineSummary;
    std::string machineAudioInfo;
    bool machineCodecsFound = false;

    // ---- codec selection ----
    void popupPressed(const qv::Control* sender);
    void fullCodecsListPopupPressed(const qv::Control* sender);
    void moreThanOneCodecPopupPressed(const qv::Control* sender);
    void showMultiplePatch_id_Window();
    void endMultipleCodecsWindow(const qv::Control* sender);
    void showfullCodecsListWindow();
    void endfullCodecsListWindow(const qv::Control* sender);
    void controlTextDidChange(qv::TextField& field);
    void controlTextDidEndEditing(qv::TextField& field);
    void showLayoutIdChooserWindow();
    // Shows a sheet's refusal in the sheet (an empty one hides it).
    static void showSheetRefusal(qv::TextField& refusal, const std::string& text) {
        refusal.setStringValue(text);
        refusal.setHidden(text.empty());
    }
    void layoutIdPopupPressed(const qv::Control* sender);
    void endLayoutIdChooserWindow(const qv::Control* sender);
    void showDUVIdoveziWindow(const qv::Control* sender);
    void endDUVIdoveziWindow(const qv::Control* sender);
    void showAudioInfoWindow(const qv::Control* sender);
    void endAudioInfoWindow(const qv::Control* sender);
    void visitBrisklot(const qv::Control* sender);
    void visitOstrel(const qv::Control* sender);

    // ---- files the user opens ----
    int draggingEntered() { return 4; }
    bool prepareForDragOperation(const std::vector<std::string>& paths,
                                 qv::FilesFrom from = qv::FilesFrom::Drop);
    // Reads a codec dump, keeps its codec (the first at the address, if one is given, with
    // wired analog pins), says which catalogue layout fits it and opens the fit sheet; false (a
    // red line) when the text is no codec dump or has no such codec.
    bool openCodecDump(const std::string& path, std::optional<unsigned> address = std::nullopt);
    // The fit sheet of the codec dump: its catalogue fit, and the two ways on.
    void showCodecDumpFitWindow();
    // The catalogue entry that fits chooses it in its menu (its layout preset for Patch); build
    // opens the manual-entry sheet with the dump's codec ID; anything else closes the sheet.
    void endCodecDumpFitWindow(const qv::Control* sender);
    // The manual-entry sheet with the codec dump's codec ID filled in.
    void showCodecDumpEntry();
    // Reads AppleALC's tree from its Resources folder or the source folder above it, says which
    // tree it is in one line and keeps it (a red line, and the tree in use kept, when the folder
    // is no such tree); a codec dump open is fitted again. A tree kept from an earlier session
    // that cannot be read any more is forgotten, with a yellow line.
    bool openAppleAlcTree(const std::string& path, bool keptFromEarlier = false);
    // Keeps a tree read from the folder, says which it is, and tells the window to keep it.
    void takeAppleAlcTree(const std::string& path, qv::applealc::Tree tree, bool keptFromEarlier);
    // Forgets the tree, here and for the next sessions.
    void forgetAppleAlcTree();
    // Opens this machine's codec (the first of the kernel's codec files with wired analog pins)
    // as a codec dump, so that the fit sheet shows which of AppleALC's layouts fits it.
    void fitMachineCodec();
    // The fit of the codec dump (each of its analog codecs, when it holds several) over the
    // catalogue and the tree: into the console and the fit sheet.
    void fitCodecDump();
    // The AppleALC layout that fits: a merged copy of each configuration the user opened, in the
    // output folder's AppleALC folder, or without one the way to try it.
    void useAppleAlcLayout();
    // The board's own layout as an overlay of the tree, in the output folder, and its README's
    // steps.
    void buildAppleAlcOverlay();
    // The route question's answer: AppleALC, the patched driver (the run goes on) or neither.
    void endAppleAlcRouteWindow(const qv::Control* sender);
    // Says that a file the user opened before is no longer used, when another takes its place.
    void sayReplaced(const std::optional<std::string>& before, const std::string& after);
    // The boot loaders a run writes for, from the window's menu.
    void setBootLoaders(qv::BootLoaders chosen);
    // The folder the next runs and enablers write into (an absolute path), from the window.
    void setOutputFolder(const std::string& folder);
    // Shows the output folder in the window, and whether it is missing.
    void showOutputFolder();
    // Opens the output folder in the file manager; a missing one is said to be made by the next
    // run.
    void openOutputFolder();
    // Says, in yellow, that a folder the user chose is missing and that a run makes it again.
    void announceMissingOutputFolder();
    // The HD Audio controller's device path OpenCore's entries name; empty: each run finds it.
    void setOpenCoreDevicePath(const std::string& devicePath);

    // ---- patch run ----
    void create(const qv::Control* sender);
    void continueCreate();
    // The request of a run started now, from the selection and the files the user opened.
    qv::run::PatchRequest patchRequest(bool standardRun) const;
    // Refuses, with the run-under-way line, an action that would change what a run uses while
    // one is under way; answers whether it refused.
    bool refusedDuringRun();
    // Asks the run under way to stop, before the window closes, and says what that does: it
    // places none of its outputs, or, had it begun to place them, it goes on to its end.
    qv::run::RunControl::Answer stopRun();
    // Back to no run under way: the run state, its request and its control.
    void endRun();
    // The control of a run started now: its end comes back to the main queue before its last
    // lines, so that nothing says it is under way once its summary shows.
    std::shared_ptr<qv::run::RunControl> newRunControl();
    void clean();
    // Says that a run or an enabler has no Desktop folder to write into, and offers the choice
    // of another output folder.
    void refuseMissingDesktop();
    // Back to the system's driver bundle, where the system has one.
    void restoreDefaultAppleHDApath();
    // Whether the system has a driver bundle of its own (macOS has; Linux has none).
    bool systemHasDriverBundle() const;

    // Must be the last member: its destructor joins the workers, which use the members above.
    qv::dispatch::GlobalQueue globalQueue;
};
