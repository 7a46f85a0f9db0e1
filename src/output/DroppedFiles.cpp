#include "output/DroppedFiles.h"

#include <algorithm>
#include <array>

#include "plist/Codec.h"

namespace qv::output {

namespace fs = std::filesystem;

namespace {

const char* const kRefusal =
    "Sorry but In order to patch your AppleHDA.kext you must provide these files:\n\n"
    "1)AppleHDA.kext unpatched/vanilla (optional, otherwise the one in /S/L/E will be used).\n"
    "2)Info.plist patched for AppleHDAHardwareConfigDriver.kext.\n"
    "3)Patched Platforms.xml (uncompressed).\n"
    "4)One or more patched layoutX.xml (uncompressed).\n\n"
    "If you don't have these files select one among those available patched by Ostrel.\n"
    "If your AppleHDA.kext in /S/L/E is already patched, you have to find an original one and "
    "drag it to this window (only AppleHDA.kext and no other files)";

std::string usedLine(const std::string& what, const std::string& path) {
    return "get user " + what + " at " + path + ",\nthat will be used!";
}

const std::string* firstOfKind(const std::vector<std::string>& paths, DroppedKind kind) {
    auto it = std::find_if(paths.begin(), paths.end(),
                           [kind](const std::string& p) { return droppedKind(p) == kind; });
    return it == paths.end() ? nullptr : &*it;
}

void checkConfiguration(const std::string& path, DropOutcome& outcome) {
    auto config = plist::readDictionary(path);
    if (config && isBootLoaderConfiguration(*config)) {
        outcome.bootLoaderConfig = std::move(*config);
        outcome.lines.push_back({usedLine("config.plist", path), Color::White});
    } else {
        outcome.lines.push_back(
            {"refusing " + path + ",\nbecause appear to be an invalid config.pist!", Color::Red});
    }
}

void takeDriverBundle(const std::string& path, DropOutcome& outcome) {
    outcome.driverBundle = path;
    outcome.lines.push_back({usedLine("AppleHDA.kext", path), Color::White});
}

void classifyResourceDrop(const std::vector<std::string>& paths, const fs::path& systemDriverBundle,
                          DropOutcome& outcome) {
    std::vector<std::string> userFiles;
    if (const std::string* config = firstOfKind(paths, DroppedKind::Configuration)) {
        checkConfiguration(*config, outcome);
    }
    if (const std::string* bundle = firstOfKind(paths, DroppedKind::DriverBundle)) {
        takeDriverBundle(*bundle, outcome);
    }
    const std::string* platform = firstOfKind(paths, DroppedKind::PlatformFile);
    if (platform) {
        userFiles.push_back(*platform);
        outcome.lines.push_back({usedLine("Platform.xml", *platform), Color::White});
    }
    const std::string* hardwareConfig = firstOfKind(paths, DroppedKind::HardwareConfigFile);
    if (hardwareConfig) {
        userFiles.push_back(*hardwareConfig);
        outcome.lines.push_back({usedLine("Info.plist", *hardwareConfig), Color::White});
    }
    bool layoutFound = false;
    for (const std::string& p : paths) {
        if (droppedKind(p) != DroppedKind::LayoutFile) {
            continue;
        }
        layoutFound = true;
        if (std::find(userFiles.begin(), userFiles.end(), p) == userFiles.end()) {
            userFiles.push_back(p);
        }
        outcome.lines.push_back({usedLine(fs::path(p).filename().string(), p), Color::White});
    }
    outcome.setsUserFiles = true;
    if (platform && hardwareConfig && layoutFound) {
        outcome.userFiles = std::move(userFiles);
        outcome.opensManualEntry = true;
    } else {
        outcome.driverBundle = systemDriverBundle.string();
        outcome.lines.push_back({kRefusal, Color::Red});
    }
}

}  // namespace

DroppedKind droppedKind(std::string_view path) {
    const fs::path name = fs::path(path).filename();
    const std::string n = name.string();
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

bool isBootLoaderConfiguration(const plist::Dictionary& config) {
    static constexpr std::array<const char*, 11> kSections = {"ACPI",
                                                              "Boot",
                                                              "CPU",
                                                              "Devices",
                                                              "DisableDrivers",
                                                              "Graphics",
                                                              "GUI",
                                                              "KernelAndKextPatches",
                                                              "RtVariables",
                                                              "SMBIOS",
                                                              "SystemParameters"};
    return std::any_of(kSections.begin(), kSections.end(),
                       [&config](const char* key) { return config.contains(key); });
}

DropOutcome classifyDrop(const std::vector<std::string>& paths,
                         const fs::path& systemDriverBundle) {
    DropOutcome outcome;
    if (paths.size() == 1 && droppedKind(paths[0]) == DroppedKind::DriverBundle) {
        outcome.driverBundle = paths[0];
        outcome.lines.push_back(
            {paths[0] + " ready to be patched, please choose a default codec..", Color::White});
    } else if (paths.size() == 1 && droppedKind(paths[0]) == DroppedKind::Configuration) {
        checkConfiguration(paths[0], outcome);
    } else if (paths.size() == 2) {
        if (const std::string* bundle = firstOfKind(paths, DroppedKind::DriverBundle)) {
            takeDriverBundle(*bundle, outcome);
        }
        if (const std::string* config = firstOfKind(paths, DroppedKind::Configuration)) {
            checkConfiguration(*config, outcome);
        }
    } else {
        classifyResourceDrop(paths, systemDriverBundle, outcome);
    }
    return outcome;
}

}  // namespace qv::output
