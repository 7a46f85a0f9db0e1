#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/Command.h"
#include "cli/ControllerSession.h"
#include "cli/NameMatching.h"
#include "cli/SysfsOption.h"
#include "opencore/ConfigFile.h"
#include "opencore/DevicePath.h"
#include "output/DroppedFiles.h"
#include "selection/LayoutChooser.h"
#include "selection/ManualEntry.h"

// `quorvane patch`: a patch run driven through the controller's own actions, as a user drives
// it in the window: a drop, a codec choice, the patch button, and the answers to the sheets.
namespace qv::cli {

namespace {

namespace fs = std::filesystem;

struct PatchOptions {
    std::optional<std::string> desktop;
    std::optional<std::string> laptop;
    std::optional<std::string> codecId;
    std::optional<std::string> codecDump;
    std::optional<unsigned> address;
    std::optional<std::string> patchCodec;
    std::optional<std::string> layout;
    std::optional<std::string> kext;
    std::vector<std::string> dropped;
    std::optional<std::string> output;
    std::optional<std::string> openCoreConfig;
    std::optional<std::string> devicePath;
    std::string bootLoader = "both";
    std::string sysfsRoot = "/sys";
};

// A problem with the command line found while the run is prepared.
struct UsageError {
    std::string message;
};

int usage(const std::string& message) {
    std::fprintf(stderr, "quorvane patch: %s\n", message.c_str());
    return kUsage;
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text;
}

int indexOfTitle(const PopUpButton& popup, const std::string& title, int from) {
    const auto& titles = popup.itemTitles();
    auto it = std::find(titles.begin() + std::min<int>(from, titles.size()), titles.end(), title);
    return it == titles.end() ? -1 : static_cast<int>(it - titles.begin());
}

// A path as the window hands dropped items over: absolute, without a trailing separator (as a
// shell's completion of a bundle folder leaves it).
fs::path droppedPath(const std::string& path) {
    fs::path absolute = fs::absolute(path).lexically_normal();
    return absolute.has_filename() ? absolute : absolute.parent_path();
}

std::vector<std::string> titlesFrom(const PopUpButton& popup, int from) {
    const auto& titles = popup.itemTitles();
    return {titles.begin() + std::min<int>(from, titles.size()), titles.end()};
}

// Answers the sheets of one run as the options say, until the run has ended.
class PatchSession {
  public:
    explicit PatchSession(const PatchOptions& options)
        : options_(options),
          session_(options.output ? std::optional<fs::path>(*options.output) : std::nullopt),
          app_(session_.app()) {}

    int run() {
        if (auto error = findCodecItem(); error) {
            return usage(error->message);
        }
        std::optional<plist::Dictionary> openCoreConfig;
        if (options_.openCoreConfig) {
            // Refused before anything is written.
            const std::string path = droppedPath(*options_.openCoreConfig).string();
            auto config = opencore::readOpenCoreConfig(path);
            if (!config) {
                app_.appendText("refusing " + path + ",\nbecause " + config.error() + "!",
                                Color::Red);
                app_.mainQueue.drain();
                return kFailure;
            }
            openCoreConfig = std::move(*config);
        }
        dropFiles();
        if (openCoreConfig) {
            app_.OpenCoreConfig = std::move(openCoreConfig);
            app_.appendText("get user OpenCore config.plist at " +
                                droppedPath(*options_.openCoreConfig).string() +
                                ",\nthat will be used!",
                            Color::White);
        }
        app_.openCoreDevicePath = options_.devicePath;
        app_.bootLoaders = options_.bootLoader == "clover"     ? BootLoaders::Clover
                           : options_.bootLoader == "opencore" ? BootLoaders::OpenCore
                                                               : BootLoaders::CloverAndOpenCore;
        app_.hardwareSources.sysfsRoot = options_.sysfsRoot;
        if (auto error = chooseCodec(); error) {
            return usage(error->message);
        }
        if (auto error = answerSheetsUntilTheRunEnds(); error) {
            return usage(error->message);
        }
        if (options_.patchCodec && !patchCodecAsked_) {
            std::fputs(
                "quorvane patch: --patch-codec was not asked for: the codec has one patch codec\n",
                stderr);
        }
        // A red line fails the command even when the run went on past it (a refused dropped
        // configuration, say): the user asked for something that was not done.
        return app_.lastRunCompleted && !session_.loggedFailure() ? kSuccess : kFailure;
    }

  private:
    // The driver bundle and the files, in order, as one drop onto the window.
    void dropFiles() {
        std::vector<std::string> drop;
        if (options_.kext) {
            drop.push_back(*options_.kext);
        }
        drop.insert(drop.end(), options_.dropped.begin(), options_.dropped.end());
        for (auto& path : drop) {
            path = droppedPath(path).string();
        }
        if (!drop.empty()) {
            app_.prepareForDragOperation(drop);
            app_.mainQueue.drain();
        }
        if (options_.codecDump) {
            app_.openCodecDump(*options_.codecDump, options_.address);
            app_.mainQueue.drain();
        }
    }

    std::optional<UsageError> chooseCodec() {
        const bool manualEntry = app_.fullCodecsListWindow.isSheetShown();
        if (manualEntry && options_.codecDump) {
            app_.endfullCodecsListWindow(&app_.goButton);
            return std::nullopt;
        }
        if (options_.codecDump) {
            return UsageError{"the codec dump cannot be used (see above)"};
        }
        if (manualEntry) {
            app_.fullCodecsListTextField.setStringValue(*options_.codecId);
            app_.endfullCodecsListWindow(&app_.goButton);
            return std::nullopt;
        }
        if (options_.codecId) {
            return UsageError{"the dropped files did not make a run of your own resources"};
        }
        PopUpButton& menu = options_.desktop ? app_.codecsPopupDesktops : app_.codecsPopupLaptops;
        menu.selectItemAtIndex(static_cast<int>(codecItem_));
        app_.popupPressed(&menu);
        app_.mainQueue.drain();
        if (app_.multipleCodecsWindow.isSheetShown()) {
            if (auto error = answerPatchCodec(); error) {
                return error;
            }
        }
        app_.create(&app_.patchButton);
        return std::nullopt;
    }

    // The menu item the --desktop or --laptop name picks, found before anything is read so
    // that a name that picks none is the only thing the command says.
    std::optional<UsageError> findCodecItem() {
        if (!options_.desktop && !options_.laptop) {
            return std::nullopt;
        }
        const bool desktop = options_.desktop.has_value();
        const PopUpButton& menu = desktop ? app_.codecsPopupDesktops : app_.codecsPopupLaptops;
        const std::string& name = desktop ? *options_.desktop : *options_.laptop;
        const auto index = matchingName(titlesFrom(menu, 0), name);
        if (!index || *index < 1) {
            return UsageError{unknownCodecMessage(name, desktop)};
        }
        codecItem_ = *index;
        return std::nullopt;
    }

    // Why a codec name was not found: the other kind of codec, or the names closest to it.
    std::string unknownCodecMessage(const std::string& name, bool desktop) {
        const PopUpButton& other = desktop ? app_.codecsPopupLaptops : app_.codecsPopupDesktops;
        const std::vector<std::string> otherTitles = titlesFrom(other, 1);
        if (const auto index = matchingName(otherTitles, name)) {
            return "\"" + otherTitles[*index] + "\" is a " + (desktop ? "laptop" : "desktop") +
                   " codec: use " + (desktop ? "--laptop" : "--desktop") + " \"" +
                   otherTitles[*index] + "\"";
        }
        const char* option = desktop ? "--desktop" : "--laptop";
        const PopUpButton& menu = desktop ? app_.codecsPopupDesktops : app_.codecsPopupLaptops;
        std::vector<std::string> closest = closestNames(titlesFrom(menu, 1), name, 3);
        std::string message =
            std::string("no ") + (desktop ? "desktop" : "laptop") + " codec named \"" + name + "\"";
        if (!closest.empty()) {
            message += "; closest " + std::string(option) + " names: " + joined(closest);
        }
        for (const auto& near : closestNames(otherTitles, name, 3)) {
            message += "; " + std::string(desktop ? "--laptop" : "--desktop") + " \"" + near + "\"";
        }
        return message + " (quorvane list shows them all)";
    }

    std::optional<UsageError> answerSheetsUntilTheRunEnds() {
        for (;;) {
            const bool settled = app_.mainQueue.runUntil([this] {
                return app_.multipleCodecsWindow.isSheetShown() ||
                       app_.layoutIdChooserWindow.isSheetShown() || app_.runState == RunState::Idle;
            });
            if (!settled) {
                std::fputs("quorvane patch: the run did not end in time\n", stderr);
                return std::nullopt;
            }
            std::optional<UsageError> error;
            if (app_.multipleCodecsWindow.isSheetShown()) {
                error = answerPatchCodec();
            } else if (app_.layoutIdChooserWindow.isSheetShown()) {
                error = answerLayout();
            } else {
                app_.mainQueue.drain();
                return std::nullopt;
            }
            if (error) {
                return error;
            }
        }
    }

    std::optional<UsageError> answerPatchCodec() {
        patchCodecAsked_ = true;
        PopUpButton& menu = app_.moreThanOneCodecPopup;
        if (options_.patchCodec) {
            const int index = indexOfTitle(menu, *options_.patchCodec, 0);
            if (index < 0) {
                return UsageError{"--patch-codec must be one of: " + joined(titlesFrom(menu, 0))};
            }
            menu.selectItemAtIndex(index);
            app_.moreThanOneCodecPopupPressed(&menu);
        }
        app_.endMultipleCodecsWindow(&menu);
        app_.mainQueue.drain();
        return std::nullopt;
    }

    std::optional<UsageError> answerLayout() {
        if (options_.layout) {
            if (app_.layoutIdChooserTextfield.isEditable()) {
                app_.layoutIdChooserTextfield.setStringValue(*options_.layout);
                app_.controlTextDidChange(app_.layoutIdChooserTextfield);
            } else {
                const int index = indexOfTitle(app_.layoutIdPopup, *options_.layout, 0);
                if (index < 0) {
                    return UsageError{"--layout for a desktop codec must be one of: " +
                                      joined(titlesFrom(app_.layoutIdPopup, 0))};
                }
                app_.layoutIdPopup.selectItemAtIndex(index);
                app_.layoutIdPopupPressed(&app_.layoutIdPopup);
            }
        }
        app_.endLayoutIdChooserWindow(&app_.layoutIdChooserOKbutton);
        app_.mainQueue.drain();
        return std::nullopt;
    }

    const PatchOptions& options_;
    ControllerSession session_;
    AppDelegate& app_;
    bool patchCodecAsked_ = false;
    // The item of the codec menu the --desktop or --laptop name picked.
    std::size_t codecItem_ = 0;
};

// The files named on the command line, each checked as the window would take it, and what they
// ask of the other options.
std::optional<std::string> checkFiles(const PatchOptions& options) {
    if (options.kext) {
        const fs::path kext = droppedPath(*options.kext);
        if (kext.filename() != "AppleHDA.kext") {
            return "--kext must name a driver bundle called AppleHDA.kext";
        }
        if (!fs::is_directory(kext)) {
            return "--kext " + *options.kext + ": no such driver bundle";
        }
    }
    bool platform = false;
    bool hardwareConfig = false;
    std::vector<std::string> layouts;
    for (const auto& file : options.dropped) {
        const std::string path = droppedPath(file).string();
        if (!fs::exists(path)) {
            return file + ": no such file or folder";
        }
        switch (output::droppedKindOf(path)) {
            case output::DroppedKind::Other:
                return file +
                       ": not AppleHDA.kext, a Clover config.plist, Platforms.xml, Info.plist "
                       "or a layoutN.xml";
            case output::DroppedKind::PlatformFile:
                platform = true;
                break;
            case output::DroppedKind::HardwareConfigFile:
                hardwareConfig = true;
                break;
            case output::DroppedKind::LayoutFile:
                layouts.push_back(path);
                break;
            case output::DroppedKind::DriverBundle:
            case output::DroppedKind::Configuration:
                break;
        }
    }
    const bool ownResources = platform || hardwareConfig || !layouts.empty();
    if (ownResources && !(platform && hardwareConfig && !layouts.empty())) {
        return "your own resources need Platforms.xml, Info.plist and at least one layoutN.xml "
               "together";
    }
    if (ownResources != options.codecId.has_value()) {
        return ownResources ? "your own resources are patched for a codec ID: give --codec-id"
                            : "--codec-id patches your own resources: give Platforms.xml, "
                              "Info.plist and layout files";
    }
    if (ownResources && !options.layout && !output::defaultLayoutOf(layouts)) {
        return "give --layout: it defaults to N only for one resource file named layoutN.xml";
    }
    return std::nullopt;
}

std::optional<std::string> checkCodecId(const std::string& given) {
    const auto id = selection::parseCodecId(given);
    if (!id) {
        return "--codec-id must be 8 hex digits, vendor then device (10ec0892 or 0x10ec0892), "
               "not \"" +
               given + "\"";
    }
    const auto checked = selection::checkManualEntry(*id);
    if (const auto* refused = std::get_if<selection::RefusedCodecId>(&checked)) {
        return "--codec-id " + given + ": " + refused->message;
    }
    return std::nullopt;
}

int runPatch(PatchOptions options) {
    const int codecChoices = options.desktop.has_value() + options.laptop.has_value() +
                             options.codecId.has_value() + options.codecDump.has_value();
    if (codecChoices != 1) {
        return usage(
            "choose the codec with one of --desktop, --laptop, --codec-id or --codec-dump");
    }
    if (options.codecDump && !options.layout) {
        return usage("--codec-dump needs --layout N: the resources are built for it");
    }
    if (options.codecDump && !options.dropped.empty()) {
        return usage("--codec-dump builds the resource files: give no files");
    }
    if (options.address && !options.codecDump) {
        return usage("--address chooses a codec of the --codec-dump");
    }
    if (auto problem = checkFiles(options)) {
        return usage(*problem);
    }
    if (options.codecId) {
        if (auto problem = checkCodecId(*options.codecId)) {
            return usage(*problem);
        }
        options.codecId = selection::parseCodecId(*options.codecId);
    }
    if (options.layout && !selection::parseLayoutId(*options.layout)) {
        return usage("--layout: " + selection::layoutIdRefusal(*options.layout));
    }
    if (options.laptop && options.layout) {
        std::fputs("quorvane patch: --layout is not used: laptop codecs use layout 3\n", stderr);
    }
    return PatchSession(options).run();
}

void setUpPatch(CLI::App& app, int& exitStatus) {
    auto options = std::make_shared<PatchOptions>();
    CLI::App* patch = app.add_subcommand(
        "patch",
        "Patch a driver bundle for a codec and write the results into the output folder "
        "(Desktop/OstrelAudio unless --output says otherwise)");
    patch
        ->add_option("--desktop", options->desktop,
                     "A desktop codec of the catalogue, in any case; its model alone (ALC887) "
                     "will do")
        ->type_name("DESKTOP-CODEC");
    patch
        ->add_option("--laptop", options->laptop,
                     "A laptop codec of the catalogue, as --desktop (layout 3)")
        ->type_name("LAPTOP-CODEC");
    patch
        ->add_option("--codec-id", options->codecId,
                     "The codec ID (8 hex digits, vendor first; 0x10ec0892 as Linux shows it is "
                     "fine) for your own resource files")
        ->type_name("HEX");
    patch
        ->add_option("--codec-dump", options->codecDump,
                     "A Linux codec dump (/proc/asound/card0/codec#0): its codec, with resource "
                     "files built from it for --layout")
        ->type_name("DUMP");
    patch
        ->add_option("--address", options->address, "The codec of the --codec-dump at this address")
        ->type_name("A")
        ->check(CLI::Range(0, 15));
    patch
        ->add_option("--patch-codec", options->patchCodec,
                     "The patch codec, for codecs that offer two (default: the first)")
        ->type_name("NAME");
    patch
        ->add_option("--layout", options->layout,
                     "The layout id: desktop codecs 5, 7 or 9 (default 5); laptop codecs always "
                     "use 3; your own resources any number from 1 to 4294967295 (default N for "
                     "one layoutN.xml)")
        ->type_name("N");
    patch
        ->add_option("--kext", options->kext,
                     "A vanilla AppleHDA.kext to patch instead of the system's")
        ->type_name("PATH");
    patch->add_option("files", options->dropped,
                      "Files taken as if dropped onto the window, in any order: AppleHDA.kext, "
                      "a Clover or OpenCore config.plist (told by its content, under any name), "
                      "and your own Platforms.xml, Info.plist and layoutN.xml");
    addOutputOption(*patch, options->output);
    patch
        ->add_option("--opencore-config", options->openCoreConfig,
                     "Your OpenCore config.plist: the run's entries are merged into a copy of it "
                     "in the output folder (the file itself is not changed)")
        ->type_name("FILE")
        ->check(CLI::ExistingFile.description(""));
    patch
        ->add_option("--device-path", options->devicePath,
                     "The HD Audio controller's device path for OpenCore, such as "
                     "PciRoot(0x0)/Pci(0x1f,0x3) (default: this machine's, as detect shows it)")
        ->type_name("DEVICE-PATH")
        ->check(CLI::Validator(
            [](std::string& path) {
                return opencore::isDevicePath(path)
                           ? std::string()
                           : "not a device path such as PciRoot(0x0)/Pci(0x1f,0x3): " + path;
            },
            ""));
    patch
        ->add_option("--bootloader", options->bootLoader,
                     "Which boot loaders' files to write: clover, opencore or both")
        ->type_name("{clover,opencore,both}")
        ->check(CLI::IsMember({"clover", "opencore", "both"}).description(""))
        ->capture_default_str();
    addSysfsOption(*patch, options->sysfsRoot);
    patch->callback([options, &exitStatus] { exitStatus = runPatch(*options); });
    patch->footer(
        "Exit status: 0 when the run went through, 1 when it stopped or printed an error (red "
        "on a terminal, on standard error), 2 for a usage error.");
}

const RegisterCommand registered(setUpPatch);

}  // namespace

}  // namespace qv::cli
