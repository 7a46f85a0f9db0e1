/*
 * Inspects a parsed boot-loader configuration and the folders beside it, and returns findings.
 * Each finding is a check name, a key path and a sentence telling the user what to change.
 * checkConfig picks OpenCore's or Clover's checks by configKind, and each of those runs small
 * checks in a fixed order that append to one findings vector, so the output order is the call
 * order. Both loaders' driver-patch checks share one routine, driven by a DriverPatches record
 * that says where the entries live and how an entry counts as switched on. onAppleAlcRoute is
 * computed on its own; its answer, carried in CheckContext, turns off the runtime-patcher
 * findings.
 */
#include "opencore/ConfigCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

#include "opencore/BootArguments.h"
#include "opencore/ConfigKind.h"
#include "opencore/DevicePath.h"
#include "opencore/Entries.h"
#include "platform/TextCase.h"

namespace qv::opencore {

namespace {

namespace fs = std::filesystem;

// Appends the index in brackets to a key path: ("Kernel → Add", 3) gives "Kernel → Add[3]".
std::string indexed(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// Adds at most one finding, and nothing when there are no arguments or alcidArgument finds no
// alcid word. key is the full path shown in the finding, and name is the short key the message
// tells the user to edit. On the AppleALC route the advice is to move the value into layout-id,
// not only to remove it.
void checkAlcid(const std::optional<std::string>& arguments, const std::string& key,
                const std::string& name, bool appleAlcRoute, std::vector<Finding>& findings) {
    const auto alcid = arguments ? alcidArgument(*arguments) : std::nullopt;
    if (!alcid) {
        return;
    }
    findings.push_back(
        {"alcid-boot-argument", key,
         "holds the boot argument " + *alcid +
             (appleAlcRoute ? ", which chooses AppleALC's layout itself and wins over the "
                              "controller's layout-id: once the layout works, give it as the "
                              "layout-id and remove \""
                            : ", which chooses the layout itself and wins over the layout-id the "
                              "patched driver is given: remove \"") +
             *alcid + "\" from " + name + "."});
}

// Only a boolean Enabled that is true counts; a missing key or one of another type, such as the
// string "true", reads as disabled.
bool isEnabled(const plist::Dictionary& entry) {
    const plist::Value* enabled = entry.find("Enabled");
    return enabled && enabled->boolean() && *enabled->boolean();
}

// Gives the text after the last slash, or the whole path when there is none: "Kexts/AppleALC.kext"
// gives "AppleALC.kext".
std::string lastComponent(const std::string& bundlePath) {
    const auto slash = bundlePath.find_last_of('/');
    return slash == std::string::npos ? bundlePath : bundlePath.substr(slash + 1);
}

// The enabled entries of Kernel → Add with their BundlePath: index, entry and path.
struct KextEntry {
    // Position in Kernel → Add, kept so a finding can name the entry as Kernel → Add[index].
    std::size_t index;
    std::string bundlePath;
};

// Skips entries that are not dictionaries, that lack a string BundlePath or that are not enabled,
// but keeps the original indices, so a skipped entry leaves a gap instead of shifting later ones.
// A null kernel or a missing Add gives an empty list.
std::vector<KextEntry> enabledKexts(const plist::Dictionary* kernel) {
    std::vector<KextEntry> kexts;
    const plist::Array* add = kernel ? kernel->array("Add") : nullptr;
    for (std::size_t i = 0; add && i < add->size(); ++i) {
        const plist::Dictionary* entry = (*add)[i].dict();
        const std::string* bundle = entry ? entry->string("BundlePath") : nullptr;
        if (bundle && isEnabled(*entry)) {
            kexts.push_back({i, *bundle});
        }
    }
    return kexts;
}

// Matched only by the bundle's own name, exactly and case-sensitively, so any folder in front of
// it is ignored.
bool isRuntimeAudioPatcher(const std::string& bundlePath) {
    const std::string name = lastComponent(bundlePath);
    return name == "AppleALC.kext" || name == "AppleALCU.kext";
}

// Gives one finding per enabled entry that loads AppleALC.kext or AppleALCU.kext; the caller skips
// this on the AppleALC route.
void checkRuntimePatcher(const std::vector<KextEntry>& kexts, std::vector<Finding>& findings) {
    for (const KextEntry& kext : kexts) {
        if (!isRuntimeAudioPatcher(kext.bundlePath)) {
            continue;
        }
        findings.push_back(
            {"runtime-audio-patcher", indexed("Kernel → Add", kext.index),
             "loads " + kext.bundlePath +
                 ", which patches the audio driver while it loads and fights the patched "
                 "driver and its layout: set this entry's Enabled to false."});
    }
}

// Only entries whose value is a dictionary holding layout-id, and whose key parses as a device
// path, take part, in the dictionary's iteration order.
void checkLayoutIds(const plist::Dictionary& config, const std::optional<std::string>& runDevice,
                    std::vector<Finding>& findings) {
    const plist::Dictionary* properties = config.dict("DeviceProperties");
    const plist::Dictionary* add = properties ? properties->dict("Add") : nullptr;
    if (!add) {
        return;
    }
    std::vector<std::string> withLayout;
    for (const auto& entry : *add) {
        const plist::Dictionary* device = entry.value.dict();
        if (device && device->contains("layout-id") && isDevicePath(entry.key)) {
            withLayout.push_back(entry.key);
        }
    }
    // Each entry is compared only with the entries before it, so the first entry of a controller
    // is never reported and each later one is reported against the earliest. With keys A, B and C,
    // where B and C spell A's path otherwise, B and C each give a finding naming A. An entry on
    // the run's device path is skipped.
    for (std::size_t i = 0; i < withLayout.size(); ++i) {
        const auto first = std::find_if(
            withLayout.begin(), withLayout.begin() + i,
            [&](const std::string& earlier) { return sameDevicePath(earlier, withLayout[i]); });
        if (first == withLayout.begin() + i ||
            (runDevice && sameDevicePath(withLayout[i], *runDevice))) {
            continue;
        }
        findings.push_back({"second-layout-id", "DeviceProperties → Add → " + withLayout[i],
                            "gives a second layout-id to the controller of " + *first +
                                " (the same device path spelled otherwise): keep one entry for "
                                "the controller, with one layout-id, and remove this one."});
    }
}

// Gives lowercase hex, two digits per byte with no separator: bytes 0x0A 0xEC give "0aec". The
// three-char buffer holds the two digits plus the terminating null.
std::string hexOf(const plist::Data& bytes) {
    std::string hex;
    for (std::uint8_t b : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", b);
        hex += digits;
    }
    return hex;
}

// The boot loader's binary patches of the audio driver: where they are, which key names the
// driver and what, how an entry is switched on, and how to switch one off.
struct DriverPatches {
    const plist::Array* entries;
    const char* path;
    const char* nameKey;
    const char* driver;
    // Called on each entry whose name matches driver. OpenCore passes isEnabled and Clover passes
    // notDisabled, so a missing flag means off for one loader and on for the other.
    bool (*enabled)(const plist::Dictionary&);
    const char* switchOff;
};

// The audio driver's patches that are switched on, with their indices.
std::vector<std::pair<std::size_t, const plist::Dictionary*>> switchedOn(
    const DriverPatches& patches) {
    std::vector<std::pair<std::size_t, const plist::Dictionary*>> on;
    // Keeps only dictionary entries whose nameKey string equals driver exactly and that the
    // enabled test accepts; a null entries array gives an empty list.
    for (std::size_t i = 0; patches.entries && i < patches.entries->size(); ++i) {
        const plist::Dictionary* entry = (*patches.entries)[i].dict();
        const std::string* name = entry ? entry->string(patches.nameKey) : nullptr;
        if (name && *name == patches.driver && patches.enabled(*entry)) {
            on.emplace_back(i, entry);
        }
    }
    return on;
}

// An entry with no Find data holds no known codec, so it is reported whenever it is switched on.
bool holdsKnownCodec(const plist::Dictionary& entry, const std::vector<std::uint32_t>& known) {
    const plist::Data* find = entry.data("Find");
    return find && holdsKnownCodecId(*find, known);
}

// Each enabled patch of the audio driver whose Find holds no known codec ID.
void checkDriverPatches(const DriverPatches& patches, const std::vector<std::uint32_t>& known,
                        std::vector<Finding>& findings) {
    for (const auto& [i, entry] : switchedOn(patches)) {
        if (holdsKnownCodec(*entry, known)) {
            continue;
        }
        // Find is read again for the message: a missing Find shows as empty angle brackets, and an
        // empty or missing Comment adds nothing.
        const plist::Data* find = entry->data("Find");
        const std::string* comment = entry->string("Comment");
        findings.push_back(
            {"unknown-codec-patch", indexed(patches.path, i),
             "patches " + std::string(patches.driver) + " with Find <" +
                 (find ? hexOf(*find) : std::string()) + ">" +
                 (comment && !comment->empty() ? " (\"" + *comment + "\")" : std::string()) +
                 ", which holds no codec ID known here, least significant byte first: it is "
                 "made for another codec or driver; " +
                 patches.switchOff + " unless you know what it does."});
    }
}

// Clover applies a KextsToPatch entry unless its Disabled is true.
bool notDisabled(const plist::Dictionary& entry) {
    // A missing Disabled, or one that is not a boolean, leaves the entry applied; only a boolean
    // true turns it off.
    const plist::Value* disabled = entry.find("Disabled");
    return !(disabled && disabled->boolean() && *disabled->boolean());
}

// Devices → Audio → Inject "No": Clover gives the controller no layout, which is right where
// something else gives it one.
void noteInjectNo(const std::optional<std::int64_t>& expected, std::vector<Finding>& findings) {
    // Counts as a note under isNote, so it fails no check. Without an expected layout, the message
    // says "the layout number" instead of a number.
    findings.push_back(
        {"inject-no", "Devices → Audio → Inject",
         "is No: Clover gives the audio controller no layout, which is right only where "
         "something else gives it the layout: your DSDT patched with HDEF_Patch.txt, the "
         "enabler DUVIdovezi.kext, or AppleALC with its layout in the device properties. If "
         "none of them does, set it to " +
             (expected ? std::to_string(*expected) : std::string("the layout number")) +
             " (a string)."});
}

void checkKextsFolder(const std::vector<KextEntry>& kexts,
                      const std::optional<fs::path>& configFolder, bool appleAlcRoute,
                      std::vector<Finding>& findings) {
    // Nothing is checked without a folder, or when the folder has no Kexts subfolder. The
    // error_code overloads keep a filesystem failure from throwing, and a failed test reads as not
    // a directory.
    if (!configFolder) {
        return;
    }
    const fs::path folder = *configFolder / "Kexts";
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        return;
    }
    // BundlePath is taken relative to the Kexts folder, so "Lilu.kext" is looked for as
    // Kexts/Lilu.kext, and a lookup that fails reports the kext missing. On the AppleALC route the
    // runtime patcher is checked like any other kext.
    for (const KextEntry& kext : kexts) {
        // Off the AppleALC route the runtime patcher is named once, as what silences the
        // patched driver.
        if ((!appleAlcRoute && isRuntimeAudioPatcher(kext.bundlePath)) ||
            fs::is_directory(folder / kext.bundlePath, error)) {
            continue;
        }
        findings.push_back({"missing-kext", indexed("Kernel → Add", kext.index),
                            "loads " + kext.bundlePath + ", which is not in " + folder.string() +
                                ": put the kext there, or set this entry's Enabled to false."});
    }
}

// Clover's kexts folders beside the configuration, "Other" and the version folders, whose every
// kext Clover loads; in order of their names.
std::vector<fs::path> cloverKextFolders(const std::optional<fs::path>& configFolder) {
    // An absent configFolder, or a missing kexts folder, gives an empty list, because
    // directory_iterator with an error_code yields no entries instead of throwing. Only subfolders
    // are kept. Sorting the full paths sorts them by name, since they share one parent.
    std::vector<fs::path> folders;
    if (!configFolder) {
        return folders;
    }
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(*configFolder / "kexts", error)) {
        if (entry.is_directory(error)) {
            folders.push_back(entry.path());
        }
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

// The runtime patcher in Clover's kexts folders beside the configuration.
void checkCloverKexts(const std::optional<fs::path>& configFolder, std::vector<Finding>& findings) {
    std::error_code error;
    for (const fs::path& folder : cloverKextFolders(configFolder)) {
        // Both bundle names are tried in every folder, so one folder can give two findings.
        for (const char* name : {"AppleALC.kext", "AppleALCU.kext"}) {
            if (!fs::is_directory(folder / name, error)) {
                continue;
            }
            // The key is relative to the configuration's folder, for example
            // "kexts/Other/AppleALC.kext". Cutting it at the last slash gives "kexts/Other", the
            // folder the message names under EFI/CLOVER.
            const std::string key = "kexts/" + folder.filename().string() + "/" + name;
            findings.push_back({"runtime-audio-patcher", key,
                                "is loaded by Clover with every kext of its folder; it patches the "
                                "audio driver while it loads and fights the patched driver and "
                                "its layout: take it out of EFI/CLOVER/" +
                                    key.substr(0, key.rfind('/')) + "."});
        }
    }
}

// The layout an Inject value names, as text.
std::string injectText(const plist::Value& inject) {
    // Renders the value so it can be compared with the expected layout as text: the string "28"
    // and the integer 28 both become "28", but a string with spaces or leading zeros does not
    // match. A value of any other type is named by its type.
    if (const std::string* text = inject.string()) {
        return *text;
    }
    if (const plist::Integer* number = inject.integer()) {
        return std::to_string(number->asSigned());
    }
    if (const bool* flag = inject.boolean()) {
        return *flag ? "true" : "false";
    }
    return plist::typeName(inject.type());
}

// Case is ignored, so "No", "NO" and "no" all count.
bool isNo(const std::string& text) {
    return equalIgnoringCase(text, "no");
}

// Whether the kexts loaded (their BundlePaths or folder entries) are the AppleALC route's: Lilu
// and the runtime patcher, no enabler.
bool routeKexts(const std::vector<std::string>& loaded) {
    // True only if some loaded name is Lilu.kext, some is a runtime patcher and none is the
    // enabler bundle. Names are compared after the last slash, so BundlePaths and bare
    // folder-entry names work alike.
    const auto loads = [&](const auto& is) { return std::ranges::any_of(loaded, is); };
    return loads([](const std::string& path) { return lastComponent(path) == "Lilu.kext"; }) &&
           loads(isRuntimeAudioPatcher) &&
           !loads([](const std::string& path) { return lastComponent(path) == kEnablerBundle; });
}

// Whether one of the audio driver's patches that is switched on holds a known codec ID: a patch
// run's codec-ID patch.
bool runsCodecPatch(const DriverPatches& patches, const std::vector<std::uint32_t>& known) {
    // A switched-on driver patch whose Find holds a known codec ID marks a patch run, which takes
    // the configuration off the AppleALC route.
    return std::ranges::any_of(switchedOn(patches),
                               [&](const auto& on) { return holdsKnownCodec(*on.second, known); });
}

// The fields follow DriverPatches' order: entries, key path, name key, driver, enabled test,
// advice. A null kernel gives null entries, so no patches are examined.
DriverPatches openCorePatches(const plist::Dictionary* kernel) {
    return {kernel ? kernel->array("Patch") : nullptr,
            "Kernel → Patch",
            "Identifier",
            kDriverIdentifier,
            isEnabled,
            "set its Enabled to false"};
}

// Clover names the patched kext by Name and switches an entry off with Disabled, so notDisabled is
// the test here.
DriverPatches cloverPatches(const plist::Dictionary& config) {
    const plist::Dictionary* patches = config.dict("KernelAndKextPatches");
    return {patches ? patches->array("KextsToPatch") : nullptr,
            "KernelAndKextPatches → KextsToPatch",
            "Name",
            "AppleHDA",
            notDisabled,
            "set its Disabled to true"};
}

}  // namespace

bool onAppleAlcRoute(const plist::Dictionary& config, const CheckContext& context) {
    std::vector<std::string> loaded;
    switch (configKind(config)) {
        case ConfigKind::OpenCore: {
            const plist::Dictionary* kernel = config.dict("Kernel");
            for (const KextEntry& kext : enabledKexts(kernel)) {
                loaded.push_back(kext.bundlePath);
            }
            return routeKexts(loaded) &&
                   !runsCodecPatch(openCorePatches(kernel), context.knownCodecIds);
        }
        case ConfigKind::Clover: {
            std::error_code error;
            // Clover loads every item in each kexts folder, so the names of all entries, not only
            // subfolders, count as loaded. A folder that cannot be read adds nothing, and with no
            // configFolder the list stays empty and the answer is false.
            for (const fs::path& folder : cloverKextFolders(context.configFolder)) {
                for (const auto& entry : fs::directory_iterator(folder, error)) {
                    loaded.push_back(entry.path().filename().string());
                }
            }
            return routeKexts(loaded) &&
                   !runsCodecPatch(cloverPatches(config), context.knownCodecIds);
        }
        case ConfigKind::Unknown:
            break;
    }
    // An Unknown configuration is never on the route.
    return false;
}

// Only "inject-no" is a note; every other check name is a finding.
bool isNote(const Finding& finding) {
    return finding.check == "inject-no";
}

std::string findingLine(const Finding& finding) {
    return finding.key + " " + finding.message;
}

std::vector<Finding> checkOpenCoreConfig(const plist::Dictionary& config,
                                         const CheckContext& context) {
    std::vector<Finding> findings;
    const plist::Dictionary* nvram = config.dict("NVRAM");
    const plist::Dictionary* nvramAdd = nvram ? nvram->dict("Add") : nullptr;
    // Any step of the NVRAM path may be missing; a null anywhere passes a null value on to
    // argumentsText.
    const plist::Dictionary* variables = nvramAdd ? nvramAdd->dict(kBootArgumentsGuid) : nullptr;
    checkAlcid(argumentsText(variables ? variables->find("boot-args") : nullptr),
               std::string("NVRAM → Add → ") + kBootArgumentsGuid + " → boot-args", "boot-args",
               context.appleAlcRoute, findings);
    const plist::Dictionary* kernel = config.dict("Kernel");
    // The enabled-kext list is gathered once and shared by the runtime-patcher check and the
    // Kexts-folder check, so both see the same indices.
    const std::vector<KextEntry> kexts = enabledKexts(kernel);
    // On the AppleALC route, loading AppleALC is expected, so it is not reported here.
    if (!context.appleAlcRoute) {
        checkRuntimePatcher(kexts, findings);
    }
    checkLayoutIds(config, context.runDevicePath, findings);
    checkDriverPatches(openCorePatches(kernel), context.knownCodecIds, findings);
    checkKextsFolder(kexts, context.configFolder, context.appleAlcRoute, findings);
    return findings;
}

std::vector<Finding> checkCloverConfig(const plist::Dictionary& config,
                                       const CheckContext& context) {
    std::vector<Finding> findings;
    const plist::Dictionary* boot = config.dict("Boot");
    checkAlcid(argumentsText(boot ? boot->find("Arguments") : nullptr), "Boot → Arguments",
               "Arguments", context.appleAlcRoute, findings);
    if (!context.appleAlcRoute) {
        checkCloverKexts(context.configFolder, findings);
    }
    // When the run merges into this configuration, it replaces the AppleHDA patches and Inject
    // itself. Only the alcid and kexts-folder findings stay.
    if (context.mergedByRun) {
        return findings;
    }
    checkDriverPatches(cloverPatches(config), context.knownCodecIds, findings);
    const plist::Dictionary* devices = config.dict("Devices");
    const plist::Dictionary* audio = devices ? devices->dict("Audio") : nullptr;
    const plist::Value* inject = audio ? audio->find("Inject") : nullptr;
    const std::string* injectString = inject ? inject->string() : nullptr;
    // A string "No" gets the note whether or not a layout is expected. Any other Inject, of any
    // type, is compared only when a layout is expected: Inject "1" with an expected 28 gives a
    // finding naming both numbers. A missing Inject is never reported.
    if (injectString && isNo(*injectString)) {
        noteInjectNo(context.expectedLayout, findings);
    } else if (inject && context.expectedLayout) {
        const std::string named = injectText(*inject);
        const std::string expected = std::to_string(*context.expectedLayout);
        if (named != expected) {
            findings.push_back({"inject-other-layout", "Devices → Audio → Inject",
                                "is " + named + ", not the layout " + expected +
                                    " the patched driver is made for: set it to " + expected +
                                    "."});
        }
    }
    return findings;
}

std::vector<Finding> checkConfig(const plist::Dictionary& config, const CheckContext& context) {
    // Dispatches on the loader the top-level sections name; an Unknown configuration, with
    // sections of neither loader or of both, gets no findings.
    switch (configKind(config)) {
        case ConfigKind::OpenCore:
            return checkOpenCoreConfig(config, context);
        case ConfigKind::Clover:
            return checkCloverConfig(config, context);
        case ConfigKind::Unknown:
            break;
    }
    return {};
}

}  // namespace qv::opencore
