/*
 * Sorts dropped paths by what they are and turns them into a DropOutcome: the lines to print with
 * their colours, and the driver bundle, configurations and user resource files to take.
 * classifyDrop looks at each path's kind once, then picks one of four cases by how many paths
 * there are and whether any is a resource file. The resource case checks the set of platform,
 * hardware configuration and layout files for completeness. Paths of no known kind get a closing
 * "not used" line each, after all other lines.
 */
#include "output/DroppedFiles.h"

#include <algorithm>

#include "opencore/ConfigKind.h"
#include "output/DriverBundleCheck.h"
#include "platform/Files.h"
#include "plist/Codec.h"

namespace qv::output {

namespace fs = std::filesystem;

namespace {

// The refusal of a resource drop that lacks some of the files a run of the user's resources needs,
// naming only those.
std::string missingResourcesRefusal(bool hardwareConfig, bool platform, bool layout,
                                    bool bundleGiven, FrontEnd frontEnd) {
    // Lists only the missing kinds, in the order hardware configuration, platform, layout; the
    // closing advice differs between the terminal and the window, and the line about an original
    // bundle appears only when no bundle was dropped.
    std::string text =
        "Sorry but In order to patch your AppleHDA.kext you must also provide these files:\n";
    if (!hardwareConfig) {
        text += "\n- Info.plist patched for AppleHDAHardwareConfigDriver.kext.";
    }
    if (!platform) {
        text += "\n- Patched Platforms.xml (uncompressed).";
    }
    if (!layout) {
        text += "\n- One or more patched layoutX.xml (uncompressed).";
    }
    text += frontEnd == FrontEnd::Terminal
                ? "\n\nIf you don't have these files, patch a codec of the catalogue (--desktop "
                  "or --laptop) instead."
                : "\n\nIf you don't have these files select one among those available patched "
                  "by Ostrel.";
    if (!bundleGiven) {
        text += frontEnd == FrontEnd::Terminal
                    ? "\nIf your AppleHDA.kext in /S/L/E is already patched, you have to find an "
                      "original one and give it with --kext."
                    : "\nIf your AppleHDA.kext in /S/L/E is already patched, you have to find an "
                      "original one and drag it to this window (only AppleHDA.kext and no other "
                      "files)";
    }
    return text;
}

// Why a file that holds bytes is no property list, as the reader says where; nothing for one
// that reads, or that cannot be read at all (those have words of their own).
std::optional<std::string> damageOf(const std::string& path) {
    // A failed read gives nothing, leaving the caller to word an unusable file its own way; only
    // parse errors are reported.
    auto bytes = files::readBytes(path, files::kMaxResourceBytes);
    if (!bytes) {
        return std::nullopt;
    }
    auto value = plist::parse(*bytes);
    return value ? std::nullopt : std::optional<std::string>(value.error());
}

std::string usedLine(const std::string& what, const std::string& path) {
    return "get user " + what + " at " + path + ",\nthat will be used!";
}

// The dropped paths with their kinds, each looked at once.
struct Dropped {
    std::string path;
    DroppedKind kind;
};

// Each path is classified here once, since droppedKindOf may read the file.
std::vector<Dropped> kindsOf(const std::vector<std::string>& paths) {
    std::vector<Dropped> dropped;
    for (const auto& path : paths) {
        dropped.push_back({path, droppedKindOf(path)});
    }
    return dropped;
}

// Only the first path of a kind counts; callers ignore later paths of that kind.
const std::string* firstOfKind(const std::vector<Dropped>& dropped, DroppedKind kind) {
    auto it = std::find_if(dropped.begin(), dropped.end(),
                           [kind](const Dropped& d) { return d.kind == kind; });
    return it == dropped.end() ? nullptr : &it->path;
}

// A layout file whose "LayoutID" is not the number in its name: the user may be about to choose
// the wrong layout.
void checkLayoutNumber(const std::string& path, DropOutcome& outcome) {
    // Example: layout3.xml whose LayoutID is the integer 11 gets a yellow warning; no number in
    // the name, an unreadable file or a non-integer LayoutID gives no line.
    const auto named = layoutNumberInName(path);
    auto layout = plist::readDictionary(path);
    const plist::Value* id = layout ? layout->find("LayoutID") : nullptr;
    const plist::Integer* inside = id ? id->integer() : nullptr;
    if (named && inside && inside->asSigned() != *named) {
        const std::string name = fs::path(path).filename().string();
        outcome.lines.push_back({name + " holds LayoutID " + std::to_string(inside->asSigned()) +
                                     ", not " + std::to_string(*named) +
                                     ": make sure it is the layout you mean to use.",
                                 Color::Yellow});
    }
}

// An OpenCore configuration is told from a Clover one by its top-level sections.
void checkConfiguration(const std::string& path, DropOutcome& outcome) {
    // The format is recorded even for a file that is then refused, as long as it read as a
    // dictionary file.
    auto config = plist::readDictionaryFile(path);
    if (config) {
        outcome.configurationFormat = config->format;
    }
    // OpenCore is tested first: isBootLoaderConfiguration accepts any dictionary with an "ACPI"
    // key, so the other order would take an OpenCore configuration that has one as a Clover one.
    if (config && opencore::configKind(config->root) == opencore::ConfigKind::OpenCore) {
        outcome.openCoreConfig = std::move(config->root);
        outcome.openCoreConfigPath = path;
        outcome.lines.push_back({usedLine("OpenCore config.plist", path), Color::White});
    } else if (config && isBootLoaderConfiguration(config->root)) {
        outcome.bootLoaderConfig = std::move(config->root);
        outcome.bootLoaderConfigPath = path;
        outcome.lines.push_back({usedLine("config.plist", path), Color::White});
    } else if (auto damage = damageOf(path)) {
        outcome.lines.push_back({damagedFileLine(path, *damage), Color::Red});
        outcome.configurationRefused = true;
    } else {
        // A file that parses but is neither kind of configuration, or that cannot be read at all,
        // gets this general refusal.
        outcome.lines.push_back(
            {"refusing " + path + ",\nbecause appear to be an invalid config.pist!", Color::Red});
        outcome.configurationRefused = true;
    }
}

void takeDriverBundle(const std::string& path, DropOutcome& outcome) {
    // The bundle is taken even when driverBundleProblem objects; its words come in yellow in place
    // of the used line.
    outcome.driverBundle = path;
    if (auto problem = driverBundleProblem(path)) {
        outcome.lines.push_back({*problem, Color::Yellow});
    } else {
        outcome.lines.push_back({usedLine("AppleHDA.kext", path), Color::White});
    }
}

bool isResourceFile(DroppedKind kind) {
    return kind == DroppedKind::PlatformFile || kind == DroppedKind::HardwareConfigFile ||
           kind == DroppedKind::LayoutFile;
}

// A damaged resource file is said so where it is found and counts as not given (its kind is
// given up in the resource drop's own copy of the kinds, so it gets no other line).
bool readsAsResource(const std::string& path, DropOutcome& outcome) {
    // A file that cannot be read at all passes here, because damageOf gives nothing for it.
    if (auto damage = damageOf(path)) {
        outcome.lines.push_back({damagedFileLine(path, *damage), Color::Red});
        return false;
    }
    return true;
}

// Takes the kinds by value: marking damaged files Other here leaves classifyDrop's list unchanged,
// so they get no "not used" line there.
void classifyResourceDrop(std::vector<Dropped> dropped, const fs::path& systemDriverBundle,
                          FrontEnd frontEnd, DropOutcome& outcome) {
    std::vector<std::string> userFiles;
    if (const std::string* config = firstOfKind(dropped, DroppedKind::Configuration)) {
        checkConfiguration(*config, outcome);
    }
    const std::string* bundle = firstOfKind(dropped, DroppedKind::DriverBundle);
    if (bundle) {
        takeDriverBundle(*bundle, outcome);
    }
    // Damaged resource files are reported before any used line and then no longer count toward the
    // set.
    for (Dropped& d : dropped) {
        if (isResourceFile(d.kind) && !readsAsResource(d.path, outcome)) {
            d.kind = DroppedKind::Other;
        }
    }
    const std::string* platform = firstOfKind(dropped, DroppedKind::PlatformFile);
    if (platform) {
        userFiles.push_back(*platform);
        outcome.lines.push_back({usedLine("Platform.xml", *platform), Color::White});
    }
    const std::string* hardwareConfig = firstOfKind(dropped, DroppedKind::HardwareConfigFile);
    if (hardwareConfig) {
        userFiles.push_back(*hardwareConfig);
        outcome.lines.push_back({usedLine("Info.plist", *hardwareConfig), Color::White});
    }
    bool layoutFound = false;
    for (const auto& [p, kind] : dropped) {
        if (kind != DroppedKind::LayoutFile) {
            continue;
        }
        layoutFound = true;
        // The same layout path dropped twice is added to the user files once, but is printed and
        // checked twice.
        if (std::find(userFiles.begin(), userFiles.end(), p) == userFiles.end()) {
            userFiles.push_back(p);
        }
        outcome.lines.push_back({usedLine(fs::path(p).filename().string(), p), Color::White});
        checkLayoutNumber(p, outcome);
    }
    // setsUserFiles is true for every resource drop, but userFiles is filled only when platform,
    // hardware configuration and at least one layout are all there.
    outcome.setsUserFiles = true;
    if (platform && hardwareConfig && layoutFound) {
        outcome.userFiles = std::move(userFiles);
        outcome.opensManualEntry = true;
    } else {
        // A bundle said to be used stays; without one the run goes back to the system's.
        if (!outcome.driverBundle) {
            outcome.driverBundle = systemDriverBundle.string();
        }
        // bundleGiven is whether a bundle was dropped, not whether it passed its check.
        outcome.lines.push_back(
            {missingResourcesRefusal(hardwareConfig, platform, layoutFound, bundle, frontEnd),
             Color::Red});
    }
}

// The line of a dropped file the program has no use for, and its colour.
DropOutcome::Line notUsedLine(const std::string& path) {
    std::error_code ec;
    // symlink_status keeps a dangling link from being called missing; only names ending in .plist
    // are checked for damage.
    if (!fs::exists(fs::symlink_status(path, ec))) {
        return {path + " does not exist: not used.", Color::Yellow};
    }
    if (fs::path(path).extension() == ".plist") {
        if (auto damage = damageOf(path)) {
            return {damagedFileLine(path, *damage), Color::Red};
        }
    }
    return {path +
                " is not AppleHDA.kext, a config.plist, Platforms.xml, Info.plist or a layout "
                "file: not used.",
            Color::Yellow};
}

}  // namespace

DroppedKind droppedKind(std::string_view path) {
    const fs::path name = fs::path(path).filename();
    const std::string n = name.string();
    // Kinds go by file name alone: "layout" followed by anything and ending in ".xml", such as
    // layout1.xml or layoutX.xml, is a layout file.
    if (n == "AppleHDA.kext") {
        return DroppedKind::DriverBundle;
    }
    if (n == "config.plist") {
        return DroppedKind::Configuration;
    }
    if (n == "Platforms.xml") {
        return DroppedKind::PlatformFile;
    }
    if (n == "Info.plist") {
        return DroppedKind::HardwareConfigFile;
    }
    if (n.starts_with("layout") && name.extension() == ".xml") {
        return DroppedKind::LayoutFile;
    }
    return DroppedKind::Other;
}

DroppedKind droppedKindOf(const std::string& path) {
    const DroppedKind byName = droppedKind(path);
    // Only a ".plist" file that the name does not classify is opened; example: MyConfig.plist with
    // a top-level "ACPI" key is a Configuration, and any other stays Other.
    if (byName != DroppedKind::Other || fs::path(path).extension() != ".plist") {
        return byName;
    }
    auto config = plist::readDictionary(path);
    return config && isBootLoaderConfiguration(*config) ? DroppedKind::Configuration : byName;
}

std::optional<std::int64_t> layoutNumberInName(std::string_view path) {
    const std::string name = fs::path(path).filename().string();
    // Example: layout12.xml leaves "12.xml" after the six letters of "layout", and the number is
    // "12"; layout.xml leaves only ".xml" and gives nothing. At most ten digits are taken, which
    // stoll holds without overflow.
    const std::string digits = name.substr(std::min<std::size_t>(6, name.size()));
    if (!name.starts_with("layout") || !name.ends_with(".xml") || digits.size() <= 4 ||
        digits.size() > 4 + 10) {
        return std::nullopt;
    }
    const std::string number = digits.substr(0, digits.size() - 4);
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoll(number);
}

std::optional<std::int64_t> defaultLayoutOf(const std::vector<std::string>& files) {
    std::vector<std::string> layouts;
    std::copy_if(files.begin(), files.end(), std::back_inserter(layouts),
                 [](const std::string& f) { return droppedKind(f) == DroppedKind::LayoutFile; });
    // A default exists only when exactly one layout file is among the files; none, or two or more,
    // give nothing.
    return layouts.size() == 1 ? layoutNumberInName(layouts[0]) : std::nullopt;
}

std::string damagedFileLine(const std::string& path, const std::string& damage) {
    return path + " is a damaged property list (" + damage + "): not used.";
}

std::string configurationInUseLine(const std::vector<std::string>& inUse) {
    // Example: {"A", "B"} gives "The configurations in use stay A and B."
    if (inUse.empty()) {
        return "No configuration of yours is in use.";
    }
    std::string names = inUse.front();
    for (std::size_t i = 1; i < inUse.size(); ++i) {
        names += " and " + inUse[i];
    }
    return (inUse.size() == 1 ? "The configuration in use stays "
                              : "The configurations in use stay ") +
           names + ".";
}

bool isBootLoaderConfiguration(const plist::Dictionary& config) {
    // Any dictionary with a top-level "ACPI" key counts, besides those opencore::hasCloverSection
    // accepts.
    return config.contains("ACPI") || opencore::hasCloverSection(config);
}

DropOutcome classifyDrop(const std::vector<std::string>& paths, const fs::path& systemDriverBundle,
                         FrontEnd frontEnd) {
    DropOutcome outcome;
    const std::vector<Dropped> dropped = kindsOf(paths);
    // A lone bundle gets its own readiness line, worded for the terminal or the window.
    if (dropped.size() == 1 && dropped[0].kind == DroppedKind::DriverBundle) {
        outcome.driverBundle = paths[0];
        if (auto problem = driverBundleProblem(paths[0])) {
            outcome.lines.push_back({*problem, Color::Yellow});
        } else {
            outcome.lines.push_back(
                {paths[0] + (frontEnd == FrontEnd::Terminal
                                 ? " ready to be patched, for the codec --desktop, --laptop, "
                                   "--codec-id or --codec-dump names."
                                 : " ready to be patched, please choose a default codec.."),
                 Color::White});
        }
    } else if (dropped.size() == 1 && dropped[0].kind == DroppedKind::Configuration) {
        checkConfiguration(paths[0], outcome);
    } else if (dropped.size() == 2 ||
               std::none_of(dropped.begin(), dropped.end(),
                            [](const Dropped& d) { return isResourceFile(d.kind); })) {
        // No resource file: the bundle and the configuration are taken as they are, and the
        // refusal of an incomplete set of resources has no place.
        if (const std::string* bundle = firstOfKind(dropped, DroppedKind::DriverBundle)) {
            // Exactly two paths reach here whatever their kinds, as does any drop with no resource
            // file; only the first bundle and the first configuration are looked at.
            takeDriverBundle(*bundle, outcome);
        }
        if (const std::string* config = firstOfKind(dropped, DroppedKind::Configuration)) {
            checkConfiguration(*config, outcome);
        }
    } else {
        classifyResourceDrop(dropped, systemDriverBundle, frontEnd, outcome);
    }
    // Lines for paths of no known kind come after all others and go by classifyDrop's own kinds.
    for (const Dropped& d : dropped) {
        if (d.kind == DroppedKind::Other) {
            outcome.lines.push_back(notUsedLine(d.path));
        }
    }
    return outcome;
}

}  // namespace qv::output
