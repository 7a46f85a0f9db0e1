#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "output/Staging.h"
#include "platform/Console.h"
#include "platform/Controls.h"
#include "platform/Dispatch.h"
#include "platform/Paths.h"
#include "plist/Value.h"

namespace qv {

// Where the hardware report looks for codecs.
struct HardwareSources {
    std::filesystem::path sysfsRoot = "/sys";
    // A VoodooHDA dump text; none means the VoodooHDA path finds nothing.
    std::optional<std::filesystem::path> voodooDump;
};

enum class RunState { Idle, Running, WaitingForSheet };

// Which boot loaders' files a run writes: Clover's configuration, OpenCore's folder, or both.
enum class BootLoaders { CloverAndOpenCore, Clover, OpenCore };
inline bool writesClover(BootLoaders b) {
    return b != BootLoaders::OpenCore;
}
inline bool writesOpenCore(BootLoaders b) {
    return b != BootLoaders::Clover;
}

namespace codec {
struct Codec;
}

}  // namespace qv

// The one controller: it holds the interface-element models, the catalogue, the selection
// state and the run state. Its operations are defined in the folder of their subsystem; each
// is a thin member around stateless functions that take what they need.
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
    qv::Window multipleCodecsWindow{"multipleCodecsWindow"};
    qv::Window fullCodecsListWindow{"fullCodecsListWindow"};
    qv::Window DUVIdoveziWindow{"DUVIdoveziWindow"};
    qv::Window AudioInfoWindow{"AudioInfoWindow"};
    qv::Window layoutIdChooserWindow{"layoutIdChooserWindow"};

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

    // ---- patch run state ----
    const qv::Control* theSender = nullptr;
    std::optional<std::int64_t> _layoutChoosen;
    std::string AppleHDApath;
    std::string HDAversion;
    std::vector<std::string> rangesArray;
    std::int64_t expected = 0;
    bool isCloverConfig = false;
    std::optional<qv::plist::Dictionary> CloverConfig;
    // The user's OpenCore configuration (dropped, or named on the command line); each run merges
    // its additions into a copy of it, never into the user's file.
    std::optional<qv::plist::Dictionary> OpenCoreConfig;
    // The HD Audio controller's device path as the user gave it; without it the run finds one.
    std::optional<std::string> openCoreDevicePath;
    std::atomic<qv::BootLoaders> bootLoaders{qv::BootLoaders::CloverAndOpenCore};
    std::optional<std::vector<std::string>> customUserFiles;
    // The codec of an opened codec dump: a run of the user's files builds its resources from it
    // for the layout the user chooses. A drop of anything else forgets it.
    std::shared_ptr<const qv::codec::Codec> codecDump;
    // The outputs of the run under way, built in a staging folder and moved into the output
    // root when it completes; none outside a run, when outputs go straight into the output root.
    std::optional<qv::output::StagedOutputs> stagedOutputs;
    std::atomic<qv::RunState> runState{qv::RunState::Idle};
    // Whether the last run that ended went through to its end.
    std::atomic<bool> lastRunCompleted{false};
    // Set when the program quits: background work that can stop early (the update check's
    // download) does so.
    std::atomic<bool> terminating{false};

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
    void button_setTextColor(qv::Button& button, qv::Color color);
    void CustomizepopupButton(qv::PopUpButton& popup);

    // ---- hardware report ----
    void getcodecid();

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
    void layoutIdPopupPressed(const qv::Control* sender);
    void endLayoutIdChooserWindow(const qv::Control* sender);
    void showDUVIdoveziWindow(const qv::Control* sender);
    void endDUVIdoveziWindow(const qv::Control* sender);
    void showAudioInfoWindow(const qv::Control* sender);
    void endAudioInfoWindow(const qv::Control* sender);
    void visitBrisklot(const qv::Control* sender);
    void visitOstrel(const qv::Control* sender);

    // ---- patch engine ----
    std::optional<qv::plist::Data> patchKextAtPath(const std::string& path,
                                                   const qv::plist::Array* patterns);
    std::optional<qv::plist::Data> patchBinary(const qv::plist::Data& binary,
                                               const qv::plist::Array& patterns);
    bool determineRangesArrayByDriverAtPath(const std::string& path);
    qv::plist::Array find_codec_ranges();
    bool patchLayoutXML();
    bool patchPlatformXML();
    bool patchAppleHDAHardwareConfigDriverInfo();

    // ---- patch run and outputs ----
    void create(const qv::Control* sender);
    void continueCreate();
    bool createDummyHDA();
    bool copyLayoutXMLandCompressIfNeeded();
    bool copyPlatformXMLandCompressIfNeeded();
    bool copyAHHCDInfo();
    bool createDummyHDAUser();
    // The copies and writes into the output folder answer whether they worked (a failure has
    // been logged in red), so that a run never reports an output it did not deliver.
    bool copyFileAtPath(const std::string& path);
    // Delivers source (a file or a bundle) into folder, relative to the output root, replacing
    // the item of its name: into the staging folder during a run, else into the output root.
    bool deliver(const std::filesystem::path& source, const std::filesystem::path& folder);
    // The folder of the output root an item of that name goes to, by the copy rule.
    std::filesystem::path outputFolderFor(const std::string& name) const;
    void copyCodecCommander();
    void copyREADME();
    bool createHDEFpath();
    bool createIRQpatch();
    void clean();
    void restoreDefaultAppleHDApath();
    bool addPatch(const qv::plist::Array& patches);
    bool addLayoutId(std::optional<std::int64_t> layout);
    bool createDUVIdoveziforLayout(std::int64_t layout);
    // Writes the OpenCore folder for the run's boot-loader patch list, with the enabler kext that
    // createDUVIdoveziforLayout has staged.
    bool addOpenCore(const qv::plist::Array& patches);
    int draggingEntered() { return 4; }
    bool prepareForDragOperation(const std::vector<std::string>& paths);
    // Reads a codec dump, keeps its codec (the first at the address, if one is given, with
    // wired analog pins) and opens the manual-entry sheet with its codec ID filled in; false (a
    // red line) when the text is no codec dump or has no such codec.
    bool openCodecDump(const std::string& path, std::optional<unsigned> address = std::nullopt);
    // In a run of a codec dump: writes the resources of the dump's codec for the chosen layout
    // (over the working copy's own platform file and hardware configuration) and makes them
    // the user's files.
    bool writeCodecDumpResources();

    // Must be the last member: its destructor joins the workers, which use the members above.
    qv::dispatch::GlobalQueue globalQueue;
};
