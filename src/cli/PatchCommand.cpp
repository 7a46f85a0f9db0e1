/*
 * Turns the options of `quorvane patch` into one run::PatchRequest and runs it. runPatch checks
 * how the options combine and what their values are, and checkFiles then looks at every path
 * named. Each problem found there ends in usage and the exit status kUsage. PatchCommand::run
 * fills the request step by step: output root, catalogue codec, option values, OpenCore config,
 * driver bundles, fit dump, the dropped files, the codec dump, and the codec and layout. Problems
 * found from there on are said in red through the session's console and give kFailure, and
 * run::runPatch does the run itself.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "catalogue/SectionNames.h"
#include "catalogue/SupportedCodecTable.h"
#include "cli/Command.h"
#include "cli/DevicePathOption.h"
#include "cli/NameMatching.h"
#include "cli/SysfsOption.h"
#include "cli/TerminalSession.h"
#include "codec/CodecChoice.h"
#include "codec/CodecFile.h"
#include "codec/CodecName.h"
#include "codec/ResourceBuilder.h"
#include "opencore/ConfigFile.h"
#include "output/AppleAlcRoutes.h"
#include "output/DriverBundleCheck.h"
#include "output/DroppedFiles.h"
#include "patch/ResourcePatcher.h"
#include "platform/Files.h"
#include "run/PatchRun.h"
#include "run/RequestCheck.h"
#include "run/RunMessages.h"
#include "selection/CodecMenus.h"
#include "selection/LayoutChooser.h"
#include "selection/ManualEntry.h"

// `quorvane patch`: the options become one patch request, run as the window's Patch runs it.
namespace qv::cli {

namespace {

namespace fs = std::filesystem;

// CLI11 fills these fields, and an empty optional means the option was not given. bootLoader,
// sysfsRoot and procRoot carry the defaults that the help shows.
struct PatchOptions {
    std::optional<std::string> desktop;
    std::optional<std::string> laptop;
    std::optional<std::string> codecId;
    std::optional<std::string> codecDump;
    // --address is limited to 0 through 15 by its CLI::Range check.
    std::optional<unsigned> address;
    std::optional<std::string> patchCodec;
    std::optional<std::string> layout;
    std::optional<std::string> kext;
    // The positional files, taken as one drop onto the window.
    std::vector<std::string> dropped;
    std::optional<std::string> output;
    std::optional<std::string> openCoreConfig;
    std::optional<std::string> devicePath;
    std::string bootLoader = "both";
    std::string sysfsRoot = "/sys";
    std::string procRoot = "/proc";
    std::optional<std::string> fitDump;
    bool keepConfigValues = false;
};

// A problem with the command line found while the run is prepared.
struct UsageError {
    // Helpers return it in a variant so that the caller can turn it into a usage message.
    std::string message;
};

int usage(const std::string& message) {
    std::fprintf(stderr, "quorvane patch: %s\n", message.c_str());
    // The usage status is returned so that callers can write `return usage(...)`.
    return kUsage;
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text;
}

// A path as the window hands dropped items over: absolute, without a trailing separator (as a
// shell's completion of a bundle folder leaves it).
fs::path droppedPath(const std::string& path) {
    // fs::absolute resolves against the working directory. A trailing separator leaves an empty
    // filename, so "/x/AppleHDA.kext/" becomes "/x/AppleHDA.kext" through parent_path.
    fs::path absolute = fs::absolute(path).lexically_normal();
    return absolute.has_filename() ? absolute : absolute.parent_path();
}

// Why a codec name was not found: the other kind of codec, or the names closest to it.
std::string unknownCodecMessage(const plist::Dictionary& catalogue, const std::string& name,
                                bool desktop) {
    const std::vector<std::string> names =
        catalogue::sectionMenuNames(catalogue, desktop ? "Desktops" : "Laptops");
    const std::vector<std::string> otherNames =
        catalogue::sectionMenuNames(catalogue, desktop ? "Laptops" : "Desktops");
    // A name that matches in the other section is answered with the option that takes it:
    // --desktop "ALC269" matching a laptop entry suggests --laptop with that entry's full name.
    if (const auto index = matchingName(otherNames, name)) {
        return "\"" + otherNames[*index] + "\" is a " + (desktop ? "laptop" : "desktop") +
               " codec: use " + (desktop ? "--laptop" : "--desktop") + " \"" + otherNames[*index] +
               "\"";
    }
    const char* option = desktop ? "--desktop" : "--laptop";
    // Up to three close names from the option's own section come first, then up to three from the
    // other section, each with the option it needs.
    std::vector<std::string> closest = closestNames(names, name, 3);
    std::string message =
        std::string("no ") + (desktop ? "desktop" : "laptop") + " codec named \"" + name + "\"";
    if (!closest.empty()) {
        message += "; closest " + std::string(option) + " names: " + joined(closest);
    }
    for (const auto& near : closestNames(otherNames, name, 3)) {
        message += "; " + std::string(desktop ? "--laptop" : "--desktop") + " \"" + near + "\"";
    }
    return message + " (quorvane list shows them all)";
}

// What the codec options chose: the codec's name, its codec ID and the ID of the codec of the
// driver it is patched in place of.
struct ChosenCodec {
    // name is "Unknown" for a codec ID missing from the supported table. targetId and patchId stay
    // empty when the catalogue entry has no codecs_map.
    std::optional<std::string> name;
    std::optional<std::string> targetId;
    std::optional<std::string> patchId;
};

// The patch codec of a row of the supported codec table: --patch-codec among two, else its
// one patch codec.
std::variant<std::optional<std::string>, UsageError> patchCodecOf(
    const selection::SupportedCodec* codec, const PatchOptions& options) {
    // With no table row, or one with fewer than two patch codecs, --patch-codec is ignored with a
    // warning on standard error rather than refused, and the ID comes from singlePatchCodecId.
    if (!codec || codec->patchCodecs.size() < 2) {
        if (options.patchCodec) {
            std::fputs(
                "quorvane patch: --patch-codec was not asked for: the codec has one patch codec\n",
                stderr);
        }
        return selection::singlePatchCodecId(codec);
    }
    const std::vector<std::string> names(codec->patchCodecs.begin(), codec->patchCodecs.end());
    if (!options.patchCodec) {
        // Without --patch-codec the first of the two is taken.
        return selection::codecIdOfName(names.front());
    }
    // The name must equal one of the row's names exactly, case included.
    if (std::find(names.begin(), names.end(), *options.patchCodec) == names.end()) {
        return UsageError{"--patch-codec must be one of: " + joined(names)};
    }
    return selection::codecIdOfName(*options.patchCodec);
}

// A codec ID typed (or read from a dump): a codec of the supported table, or an unknown one
// patched in place of the default patch codec or the one --patch-codec names.
std::variant<ChosenCodec, UsageError> typedCodec(const std::string& codecId,
                                                 const PatchOptions& options) {
    // A codec ID of the supported table keeps that row's name and codec ID.
    if (const selection::SupportedCodec* codec = selection::codecWithId(codecId)) {
        auto patch = patchCodecOf(codec, options);
        if (auto* error = std::get_if<UsageError>(&patch)) {
            return *error;
        }
        return ChosenCodec{std::string(codec->name), std::string(codec->codecId),
                           std::get<0>(patch)};
    }
    // An ID outside the table is patched in place of kFallbackPatchCodec unless --patch-codec
    // names another, and that name must be in the table.
    const std::string patchName = options.patchCodec.value_or(selection::kFallbackPatchCodec);
    auto patchId = selection::codecIdOfName(patchName);
    if (!patchId) {
        return UsageError{"--patch-codec \"" + patchName +
                          "\" is no codec of the supported table (quorvane list shows them)"};
    }
    return ChosenCodec{"Unknown", codecId, patchId};
}

// The catalogue entry the --desktop or --laptop name picks, with its codec and patch codec.
std::variant<ChosenCodec, UsageError> catalogueCodec(const plist::Dictionary& catalogue,
                                                     const PatchOptions& options) {
    // runPatch lets exactly one codec option through, so reaching here means exactly one of
    // --desktop and --laptop is set.
    const bool desktop = options.desktop.has_value();
    const char* section = desktop ? "Desktops" : "Laptops";
    const std::vector<std::string> names = catalogue::sectionMenuNames(catalogue, section);
    const std::string& name = desktop ? *options.desktop : *options.laptop;
    const auto index = matchingName(names, name);
    if (!index) {
        return UsageError{unknownCodecMessage(catalogue, name, desktop)};
    }
    const std::string& chosen = names[*index];
    // An entry without a codecs_map still goes on: patchCodecOf is given no row and the target ID
    // stays empty.
    const auto codecsMap = selection::codecsMapOf(catalogue, section, chosen);
    auto patch = patchCodecOf(codecsMap ? selection::codecNamed(*codecsMap) : nullptr, options);
    if (auto* error = std::get_if<UsageError>(&patch)) {
        return *error;
    }
    return ChosenCodec{chosen, codecsMap ? selection::codecIdOfName(*codecsMap) : std::nullopt,
                       std::get<0>(patch)};
}

// The layout of a catalogue codec: laptops 3, desktops one of the chooser's.
std::variant<std::int64_t, UsageError> catalogueLayout(const PatchOptions& options) {
    if (options.laptop) {
        // Laptop entries always use layout 3 whatever --layout says; runPatch only warns about it.
        return std::int64_t{3};
    }
    const std::vector<std::string> layouts(selection::kDesktopLayouts.begin(),
                                           selection::kDesktopLayouts.end());
    // The layout text is compared with the chooser's texts as strings, and the first one is the
    // default.
    const std::string layout = options.layout.value_or(layouts.front());
    if (std::find(layouts.begin(), layouts.end(), layout) == layouts.end()) {
        return UsageError{"--layout for a desktop codec must be one of: " + joined(layouts)};
    }
    return *selection::parseLayoutId(layout);
}

// Prepares the request of a run from the options and runs it: the same run the window's Patch
// starts, with the same lines.
class PatchCommand {
  public:
    // options_ is a reference, so the options must outlive the command; runPatch's by-value
    // parameter does. The session gets the --output folder when one was given.
    explicit PatchCommand(const PatchOptions& options)
        : options_(options),
          session_("quorvane patch",
                   options.output ? std::optional<fs::path>(*options.output) : std::nullopt) {}

    int run() {
        const Paths& paths = session_.paths();
        // The output root is checked first, before the catalogue or any file is read.
        if (auto problem = outputRootProblem()) {
            return usage(*problem);
        }
        // The system's driver bundle is the default, and takeFiles replaces it when a bundle was
        // dropped or given with --kext.
        request_.driverBundle = paths.systemDriverBundle;
        request_.outputRoot = paths.outputRoot;
        request_.workArea = paths.workArea;
        request_.shippedFiles = paths.resourcesFolder;
        request_.sysfsRoot = options_.sysfsRoot;
        request_.procRoot = options_.procRoot;
        request_.devicePath = options_.devicePath;
        request_.keepUserValues = options_.keepConfigValues;
        request_.frontEnd = output::FrontEnd::Terminal;
        // The option's check admits only clover, opencore and both, so anything that is neither of
        // the first two means both.
        request_.bootLoaders = options_.bootLoader == "clover" ? run::BootLoaders::Clover
                               : options_.bootLoader == "opencore"
                                   ? run::BootLoaders::OpenCore
                                   : run::BootLoaders::CloverAndOpenCore;
        std::optional<ChosenCodec> codec;
        if (options_.desktop || options_.laptop) {
            // The catalogue is loaded only for --desktop or --laptop, and catalogue_ keeps it for
            // chooseCodec.
            catalogue_ = session_.loadCatalogue();
            auto chosen = catalogueCodec(catalogue_, options_);
            if (auto* error = std::get_if<UsageError>(&chosen)) {
                return usage(error->message);
            }
            codec = std::get<ChosenCodec>(std::move(chosen));
        }
        // Every usage error is said before the files are looked at.
        if (auto error = optionValueError(codec.has_value())) {
            return usage(error->message);
        }
        // --opencore-config is read before takeFiles, which then leaves a dropped OpenCore config
        // unused.
        if (options_.openCoreConfig) {
            // Refused before anything is written.
            const std::string path = droppedPath(*options_.openCoreConfig).string();
            auto config = opencore::readOpenCoreConfigFile(path);
            if (!config) {
                say("refusing " + path + ",\nbecause " + config.error() + "!", Color::Red);
                return kFailure;
            }
            request_.openCoreConfig = std::move(*config);
            request_.openCoreConfigFile = path;
        }
        // A bundle named without its executable is refused before the files are taken.
        for (const fs::path& bundle : namedDriverBundles()) {
            if (auto problem = output::missingExecutableProblem(bundle)) {
                say(*problem, Color::Red);
                return kFailure;
            }
        }
        // runPatch refuses --fit-dump without --desktop or --laptop, so codec is set whenever a
        // fit dump is asked for.
        if (codec && options_.fitDump && !takeFitDump(*codec)) {
            return kFailure;
        }
        // takeFiles and takeCodecDump must run before chooseCodec, which reads ownResources_ and
        // dumpCodecId_.
        takeFiles();
        if (options_.codecDump && !takeCodecDump()) {
            return kFailure;
        }
        if (options_.openCoreConfig) {
            say("get user OpenCore config.plist at " +
                    droppedPath(*options_.openCoreConfig).string() + ",\nthat will be used!",
                Color::White);
        }
        if (auto error = chooseCodec(codec)) {
            return usage(error->message);
        }
        // The bundle checked here is the one takeFiles may have put in place of the system's.
        if (!files::exists(request_.driverBundle)) {
            say(run::noDriverBundleMessage(request_.driverBundle.string()), Color::Red);
            return kFailure;
        }
        if (auto problem = output::missingExecutableProblem(request_.driverBundle)) {
            say(*problem, Color::Red);
            return kFailure;
        }
        if (paths.outputRootLacksDesktop()) {
            say(run::noDesktopMessage(paths.desktop.string()), Color::Red);
            return kFailure;
        }
        // When mergeSwitchesOffAppleAlc reports true for the request, a rule line and two route
        // lines are said before the run.
        if (run::mergeSwitchesOffAppleAlc(request_)) {
            say(output::patchedDriverRuleLine(), Color::Yellow);
            say(output::appleAlcRouteLine(), Color::White);
            say(output::patchedDriverRouteLine(), Color::White);
        }
        run::RunReport report;
        // runPrinting runs the lambda, which copies the run's report out into report.
        session_.runPrinting([&] { report = run::runPatch(request_, session_.console()); });
        // A red line fails the command even when the run went on past it (a refused dropped
        // configuration, say): the user asked for something that was not done.
        return report.succeeded() && !session_.loggedFailure() ? kSuccess : kFailure;
    }

  private:
    // Checked before anything is read or written.
    std::optional<std::string> outputRootProblem() const {
        // This is a scratch request holding only what run::outputRootProblem looks at. It is built
        // straight from the options because takeFiles has not run yet.
        run::PatchRequest where;
        where.driverBundle =
            options_.kext ? droppedPath(*options_.kext) : session_.paths().systemDriverBundle;
        where.outputRoot = session_.paths().outputRoot;
        std::vector<std::string> files;
        for (const std::string& file : options_.dropped) {
            files.push_back(droppedPath(file).string());
        }
        where.resources = run::OwnResources{files};
        return run::outputRootProblem(where);
    }

    // The driver bundles named on the command line: --kext and those among the files.
    std::vector<fs::path> namedDriverBundles() const {
        std::vector<fs::path> bundles;
        if (options_.kext) {
            bundles.push_back(droppedPath(*options_.kext));
        }
        for (const std::string& file : options_.dropped) {
            if (output::droppedKind(file) == output::DroppedKind::DriverBundle) {
                bundles.push_back(droppedPath(file));
            }
        }
        return bundles;
    }

    // Each line is printed as soon as it is appended, so the user sees progress in order.
    void say(const std::string& text, std::optional<Color> color = std::nullopt) {
        session_.console().appendText(text, color);
        session_.printLines();
    }

    // The driver bundle and the files, in order, as one drop onto the window.
    void takeFiles() {
        // The --kext bundle goes first and the files follow in their command-line order.
        std::vector<std::string> drop;
        if (options_.kext) {
            drop.push_back(*options_.kext);
        }
        drop.insert(drop.end(), options_.dropped.begin(), options_.dropped.end());
        if (drop.empty()) {
            return;
        }
        for (auto& path : drop) {
            path = droppedPath(path).string();
        }
        say("Scanning the files given..");
        // Dropped items are classified against the system's bundle, which lets classifyDrop tell a
        // given bundle from the system one.
        auto outcome = output::classifyDrop(drop, session_.paths().systemDriverBundle,
                                            output::FrontEnd::Terminal);
        for (const auto& line : outcome.lines) {
            say(line.text, line.color);
        }
        if (outcome.configurationRefused) {
            std::vector<std::string> inUse;
            // Whichever configuration files the request already holds are named in the line.
            for (const auto& file : {request_.openCoreConfigFile, request_.cloverConfigFile}) {
                if (file) {
                    inUse.push_back(file->string());
                }
            }
            say(output::configurationInUseLine(inUse), Color::White);
        }
        if (outcome.driverBundle) {
            request_.driverBundle = *outcome.driverBundle;
            // A dropped bundle that is the system's own does not count as given.
            request_.driverBundleGiven =
                request_.driverBundle != session_.paths().systemDriverBundle;
        }
        if (outcome.bootLoaderConfig) {
            request_.cloverConfig = plist::DictionaryFile{std::move(*outcome.bootLoaderConfig),
                                                          outcome.configurationFormat};
            request_.cloverConfigFile = outcome.bootLoaderConfigPath;
        }
        // A dropped OpenCore config is taken only when --opencore-config gave none.
        if (outcome.openCoreConfig && !request_.openCoreConfig) {
            request_.openCoreConfig = plist::DictionaryFile{std::move(*outcome.openCoreConfig),
                                                            outcome.configurationFormat};
            request_.openCoreConfigFile = outcome.openCoreConfigPath;
        }
        // Own resources count only when the drop both opens manual entry and yields the user's
        // files.
        ownResources_ = outcome.opensManualEntry && outcome.userFiles;
        if (ownResources_) {
            request_.resources = run::OwnResources{*outcome.userFiles};
        }
    }

    bool takeCodecDump() {
        const std::string path = *options_.codecDump;
        auto codecs = codec::readCodecFile(path);
        if (!codecs) {
            say("Cannot use the codec dump " + codecs.error(), Color::Red);
            return false;
        }
        // A dump holding several codecs needs --address to pick one; chooseCodec's error says why
        // none was chosen.
        auto chosen = codec::chooseCodec(*codecs, {std::nullopt, options_.address});
        if (!chosen) {
            say("Cannot use the codec dump " + path + ": " + chosen.error(), Color::Red);
            return false;
        }
        // The chosen codec is copied into shared, const storage that the request's resources hold.
        auto dump = std::make_shared<const codec::Codec>((*codecs)[*chosen]);
        if (auto why = codec::whyNoResources(*dump)) {
            say("Cannot use the codec dump " + path + ": " + *why, Color::Red);
            return false;
        }
        for (const std::string& warning : dump->warnings) {
            say(path + ", " + warning, Color::Yellow);
        }
        // There are eight hex digits plus the terminator: vendor ID 0x10ec0887 gives "10ec0887",
        // which chooseCodec later looks up in the supported table.
        char codecId[9];
        std::snprintf(codecId, sizeof codecId, "%08x", dump->vendorId);
        dumpCodecId_ = codecId;
        say("get codec dump at " + path + ": " + codec::codecDisplayName(*dump) + ", codec ID " +
                codecId + " at address " + std::to_string(dump->address) +
                ",\nits resources will be built for the layout you choose!",
            Color::White);
        // The dump's resources replace whatever the request held; runPatch refuses files alongside
        // --codec-dump.
        request_.resources = run::CodecDumpResources{std::move(dump)};
        return true;
    }

    std::optional<UsageError> chooseCodec(const std::optional<ChosenCodec>& catalogueChoice) {
        if (catalogueChoice) {
            // A catalogue choice gets its layout and a copy of its entry; a missing entry is
            // passed on as absent.
            auto layout = catalogueLayout(options_);
            if (auto* error = std::get_if<UsageError>(&layout)) {
                return *error;
            }
            request_.layout = std::get<std::int64_t>(layout);
            const bool laptop = options_.laptop.has_value();
            const plist::Dictionary* entry = patch::codecEntry(
                catalogue_,
                laptop ? patch::CatalogueSection::Laptops : patch::CatalogueSection::Desktops,
                catalogueChoice->name);
            request_.resources = run::CatalogueCodec{
                laptop, entry ? std::optional<plist::Dictionary>(*entry) : std::nullopt};
            return apply(*catalogueChoice);
        }
        // checkFiles demands the resource files with --codec-id, but the drop can still fail to
        // make own resources.
        if (!options_.codecDump && !ownResources_) {
            return UsageError{"the dropped files did not make a run of your own resources"};
        }
        // The codec ID comes from the dump when there is one, otherwise from --codec-id, which
        // runPatch has already put in parseCodecId's form.
        const std::string codecId = options_.codecDump ? dumpCodecId_ : *options_.codecId;
        auto typed = typedCodec(codecId, options_);
        if (auto* error = std::get_if<UsageError>(&typed)) {
            return *error;
        }
        // --layout wins. Without it, own resources take N from a single layoutN.xml, and a dump
        // never gets here without --layout.
        request_.layout =
            options_.layout ? selection::parseLayoutId(*options_.layout) : std::nullopt;
        if (!request_.layout) {
            if (const auto* own = std::get_if<run::OwnResources>(&request_.resources)) {
                request_.layout = output::defaultLayoutOf(own->files);
            }
        }
        return apply(std::get<ChosenCodec>(typed));
    }

    // The usage errors of option values that need the catalogue or the supported codec table:
    // a catalogue codec's layout, the patch codec of a typed codec ID.
    std::optional<UsageError> optionValueError(bool catalogueChoice) const {
        // A catalogue choice checks its layout, and a typed --codec-id checks its patch codec; a
        // codec dump has nothing to check yet.
        if (catalogueChoice) {
            auto layout = catalogueLayout(options_);
            if (auto* error = std::get_if<UsageError>(&layout)) {
                return *error;
            }
        } else if (options_.codecId) {
            auto typed = typedCodec(*options_.codecId, options_);
            if (auto* error = std::get_if<UsageError>(&typed)) {
                return *error;
            }
        }
        return std::nullopt;
    }

    // The codec of the dump the chosen layout is checked against: the one with the entry's codec
    // ID. A dump that cannot be read, or has no such codec, is said in red.
    bool takeFitDump(const ChosenCodec& chosen) {
        const std::string& path = *options_.fitDump;
        auto codecs = codec::readCodecFile(path);
        if (!codecs) {
            say("Cannot use the --fit-dump " + codecs.error(), Color::Red);
            return false;
        }
        // The first codec whose vendor ID, as eight lowercase hex digits, equals the entry's
        // parsed codec ID is taken. An entry with no codec ID matches none.
        for (codec::Codec& candidate : *codecs) {
            char id[9];
            std::snprintf(id, sizeof id, "%08x", candidate.vendorId);
            if (chosen.targetId && selection::parseCodecId(*chosen.targetId) == std::string(id)) {
                // The matching codec is moved out of the read list into shared storage.
                request_.boardCodec = std::make_shared<const codec::Codec>(std::move(candidate));
                request_.boardCodecSource = path;
                return true;
            }
        }
        say("Cannot use the --fit-dump " + path + ": it has no codec with the codec ID " +
                chosen.targetId.value_or("(null)") + " of the chosen entry",
            Color::Red);
        return false;
    }

    std::optional<UsageError> apply(const ChosenCodec& codec) {
        request_.codecName = codec.name;
        request_.targetId = codec.targetId;
        request_.patchId = codec.patchId;
        // apply never fails, so chooseCodec can return its result directly.
        return std::nullopt;
    }

    const PatchOptions& options_;
    TerminalSession session_;
    run::PatchRequest request_;
    // This stays empty unless --desktop or --laptop loaded it in run.
    plist::Dictionary catalogue_;
    bool ownResources_ = false;
    // This is set by takeCodecDump and read by chooseCodec.
    std::string dumpCodecId_;
};

// Why a path named AppleHDA.kext is no driver bundle: it is missing, or a file, not a folder.
std::optional<std::string> notADriverBundle(const fs::path& path) {
    // The error_code overloads report problems without throwing, and is_directory follows links.
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        return std::nullopt;
    }
    if (fs::exists(path, ec)) {
        return "a file, not a driver bundle (a driver bundle is a folder)";
    }
    return "no such driver bundle";
}

// The files named on the command line, each checked as the window would take it, and what they
// ask of the other options.
std::optional<std::string> checkFiles(const PatchOptions& options) {
    // Every path of the command line is gathered: the files, --kext, --codec-dump,
    // --opencore-config and --fit-dump.
    std::vector<std::string> named = options.dropped;
    for (const auto* option :
         {&options.kext, &options.codecDump, &options.openCoreConfig, &options.fitDump}) {
        if (*option) {
            named.push_back(**option);
        }
    }
    for (const std::string& file : named) {
        // A link to itself or a loop of links resolves to nothing.
        std::error_code ec;
        // fs::status follows links, so a link loop reports an error. Only a missing file passes
        // here, and missing paths are refused later where it matters.
        static_cast<void>(fs::status(droppedPath(file), ec));
        if (ec && ec != std::errc::no_such_file_or_directory) {
            return file + ": " + ec.message();
        }
    }
    if (options.kext) {
        const fs::path kext = droppedPath(*options.kext);
        // The name is compared after droppedPath, so "AppleHDA.kext/" passes.
        if (kext.filename() != "AppleHDA.kext") {
            return "--kext must name a driver bundle called AppleHDA.kext";
        }
        if (auto problem = notADriverBundle(kext)) {
            return "--kext " + *options.kext + ": " + *problem;
        }
    }
    bool platform = false;
    bool hardwareConfig = false;
    std::vector<std::string> layouts;
    for (const auto& file : options.dropped) {
        const std::string path = droppedPath(file).string();
        std::error_code ec;
        if (!fs::exists(path, ec)) {
            return file + ": no such file or folder";
        }
        switch (output::droppedKindOf(path)) {
            case output::DroppedKind::Other:
                // An unrecognised file that reads as a codec dump gets the command line that would
                // take it.
                if (codec::readCodecFile(path)) {
                    return file + ": a codec dump, which the run takes with --codec-dump " + file +
                           " --layout N (and no --desktop, --laptop or --codec-id)";
                }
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
                if (auto problem = notADriverBundle(path)) {
                    return file + ": " + *problem;
                }
                break;
            case output::DroppedKind::Configuration:
                break;
        }
    }
    const bool ownResources = platform || hardwareConfig || !layouts.empty();
    // The own-resource files come all together or not at all: Platforms.xml and Info.plist without
    // a layoutN.xml are refused.
    if (ownResources && !(platform && hardwareConfig && !layouts.empty())) {
        return "your own resources need Platforms.xml, Info.plist and at least one layoutN.xml "
               "together";
    }
    // Own resources and --codec-id must come together: either one alone is refused.
    if (ownResources != options.codecId.has_value()) {
        return ownResources ? "your own resources are patched for a codec ID: give --codec-id"
                            : "--codec-id patches your own resources: give Platforms.xml, "
                              "Info.plist and layout files";
    }
    // --layout may be left out only when defaultLayoutOf finds a layout among the layout files.
    if (ownResources && !options.layout && !output::defaultLayoutOf(layouts)) {
        return "give --layout: it defaults to N only for one resource file named layoutN.xml";
    }
    return std::nullopt;
}

std::optional<std::string> checkCodecId(const std::string& given) {
    const auto id = selection::parseCodecId(given);
    if (!id) {
        // A failed parse of hex digits of the wrong length gets its digit count: "0x10ec08" has 6.
        const std::string digits =
            given.starts_with("0x") || given.starts_with("0X") ? given.substr(2) : given;
        const bool hex = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        });
        if (hex) {
            return "--codec-id " + given + " has " + std::to_string(digits.size()) +
                   " hex digits: a codec ID has 8, vendor then device (10ec0892 or 0x10ec0892)";
        }
        return "--codec-id must be 8 hex digits, vendor then device (10ec0892 or 0x10ec0892), "
               "not \"" +
               given + "\"";
    }
    // A well-formed ID can still be refused by checkManualEntry, whose message is passed on.
    const auto checked = selection::checkManualEntry(*id);
    if (const auto* refused = std::get_if<selection::RefusedCodecId>(&checked)) {
        return "--codec-id " + given + ": " + refused->message;
    }
    return std::nullopt;
}

// The options are taken by value so that --codec-id can be rewritten in place and the copy
// outlives the PatchCommand that refers to it.
int runPatch(PatchOptions options) {
    // Each given option counts 1, and exactly one must be given.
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
    if (options.fitDump && !options.desktop && !options.laptop) {
        return usage("--fit-dump checks a catalogue layout: choose it with --desktop or --laptop");
    }
    if (options.address && !options.codecDump) {
        return usage("--address chooses a codec of the --codec-dump");
    }
    if (options.codecId) {
        if (auto problem = checkCodecId(*options.codecId)) {
            return usage(*problem);
        }
        // --codec-id is replaced by parseCodecId's form, so later lookups and comparisons see one
        // spelling.
        options.codecId = selection::parseCodecId(*options.codecId);
    }
    if (options.layout && !selection::parseLayoutId(*options.layout)) {
        return usage("--layout: " + selection::layoutIdRefusal(*options.layout));
    }
    // Files are looked at once every option value is known to be good.
    if (auto problem = checkFiles(options)) {
        return usage(*problem);
    }
    // --layout with --laptop only gets a warning; catalogueLayout ignores it.
    if (options.laptop && options.layout) {
        std::fputs("quorvane patch: --layout is not used: laptop codecs use layout 3\n", stderr);
    }
    // The temporary PatchCommand lives until run() returns, so its reference to options stays
    // valid.
    return PatchCommand(options).run();
}

void setUpPatch(CLI::App& app, int& exitStatus) {
    // As with the other commands, the callback's copy of the shared pointer keeps the options
    // alive.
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
                     "A codec dump: Linux's (/proc/asound/card0/codec#0, or a copy of it), an "
                     "alsa-info report or OpenCore's SysReport/Audio/CodecN.txt; its codec, with "
                     "resource files built from it for --layout")
        ->type_name("DUMP");
    patch
        ->add_option("--address", options->address, "The codec of the --codec-dump at this address")
        ->type_name("A")
        ->check(CLI::Range(0, 15));
    patch
        ->add_option("--patch-codec", options->patchCodec,
                     "The patch codec, for codecs that offer two (default: the first)")
        ->type_name("NAME");
    // The layout stays as text here; runPatch checks it with parseLayoutId and catalogueLayout
    // checks it against the desktop layouts.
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
        ->check(devicePathValidator());
    patch
        ->add_option("--bootloader", options->bootLoader,
                     "Which boot loaders' files to write: clover, opencore or both")
        ->type_name("{clover,opencore,both}")
        ->check(CLI::IsMember({"clover", "opencore", "both"}).description(""))
        ->capture_default_str();
    patch->add_flag("--keep-config-values", options->keepConfigValues,
                    "Keep the values of your config.plist that override the patched driver "
                    "(AppleALC, alcid= in the boot arguments, a second layout-id) in the merged "
                    "copy, with a warning for each, instead of changing them");
    addSysfsOption(*patch, options->sysfsRoot);
    patch
        ->add_option("--fit-dump", options->fitDump,
                     "A codec dump of your board (as --codec-dump takes): the chosen catalogue "
                     "layout is checked against its codec (default: this machine's codec of the "
                     "entry's codec ID, when /proc/asound has it)")
        ->type_name("DUMP");
    patch
        ->add_option("--proc", options->procRoot,
                     "Root of the proc tree whose asound/card*/codec#* the layout is checked "
                     "against")
        ->type_name("DIR")
        ->capture_default_str();
    // The callback's return value decides the exit status, as the footer lists it.
    patch->callback([options, &exitStatus] { exitStatus = runPatch(*options); });
    patch->footer(
        "Exit status: 0 when the run went through, 1 when it stopped or printed an error (red "
        "on a terminal, on standard error), 2 for a usage error.");
}

// Registering happens during static initialisation of this unit.
const RegisterCommand registered(setUpPatch);

}  // namespace

}  // namespace qv::cli
