/*
 * Checks an OpenCore configuration, without changing it, for what may still defeat the layout. It
 * looks for boot-args missing from the NVRAM delete list, for AppleALC and AppleALCU both being
 * enabled, and for Lilu or AppleALC being enabled in Kernel → Add but absent from the Kexts folder
 * of the EFI/OC folder holding the configuration. enabledKexts gathers the enabled Kernel → Add
 * entries once, and named picks the first one for a given kext. Each finding becomes one sentence
 * in appleAlcNotes' answer, in that order.
 */
#include "opencore/AppleAlcNotes.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

#include "opencore/BootArguments.h"
#include "opencore/Entries.h"
#include "platform/TextCase.h"

namespace qv::opencore {

namespace {

namespace fs = std::filesystem;

bool sameName(const fs::path& path, std::string_view name) {
    // Only the last path component is compared; equalIgnoringCase decides the case rule.
    return equalIgnoringCase(path.filename().string(), name);
}

// The folder's Kexts when it is an EFI/OC folder (any letter case, as on the EFI partition).
std::optional<fs::path> openCoreKexts(const std::optional<fs::path>& configFolder) {
    if (!configFolder) {
        return std::nullopt;
    }
    const fs::path folder = configFolder->lexically_normal();
    // A trailing separator leaves an empty filename: "EFI/OC/" normalizes to itself, so its parent
    // path "EFI/OC" is taken instead.
    const fs::path oc = folder.has_filename() ? folder : folder.parent_path();
    if (!sameName(oc, "OC") || !sameName(oc.parent_path(), "EFI")) {
        return std::nullopt;
    }
    return oc / "Kexts";
}

bool deletesBootArgs(const plist::Dictionary& config) {
    const plist::Dictionary* nvram = config.dict("NVRAM");
    const plist::Dictionary* remove = nvram ? nvram->dict("Delete") : nullptr;
    const plist::Array* names = remove ? remove->array(kBootArgumentsGuid) : nullptr;
    // Only a string entry equal to boot-args counts, and the list must be an array under the GUID
    // key of NVRAM → Delete.
    return names && std::ranges::any_of(*names, [](const plist::Value& name) {
               return name.string() && *name.string() == "boot-args";
           });
}

struct EnabledKext {
    std::string key;
    std::string bundlePath;
};

std::vector<EnabledKext> enabledKexts(const plist::Dictionary& config) {
    std::vector<EnabledKext> kexts;
    const plist::Dictionary* kernel = config.dict("Kernel");
    const plist::Array* add = kernel ? kernel->array("Add") : nullptr;
    for (std::size_t i = 0; add && i < add->size(); ++i) {
        const plist::Dictionary* entry = (*add)[i].dict();
        const std::string* bundle = entry ? entry->string("BundlePath") : nullptr;
        const plist::Value* enabled = entry ? entry->find("Enabled") : nullptr;
        // Enabled must be a Boolean true; a missing or non-Boolean Enabled leaves the entry out.
        // The key records the index, e.g. Kernel → Add[3].
        if (bundle && enabled && enabled->boolean() && *enabled->boolean()) {
            kexts.push_back({"Kernel → Add[" + std::to_string(i) + "]", *bundle});
        }
    }
    return kexts;
}

const EnabledKext* named(const std::vector<EnabledKext>& kexts, std::string_view name) {
    const auto found = std::ranges::find_if(
        kexts, [&](const EnabledKext& kext) { return kextName(kext.bundlePath) == name; });
    // The first match in Kernel → Add order, or null when the kext has no enabled entry.
    return found == kexts.end() ? nullptr : &*found;
}

}  // namespace

std::vector<std::string> appleAlcNotes(const plist::Dictionary& config,
                                       const std::optional<fs::path>& configFolder) {
    std::vector<std::string> notes;
    // Reported whenever the list lacks boot-args, including when NVRAM or its Delete section is
    // missing.
    if (!deletesBootArgs(config)) {
        notes.push_back(std::string("NVRAM → Delete → ") + kBootArgumentsGuid +
                        " does not list boot-args: OpenCore writes the boot-args of NVRAM → Add "
                        "only where NVRAM holds none, so an alcid= stored there by an earlier "
                        "boot survives and wins over the layout-id. Add \"boot-args\" to that "
                        "list, or reset NVRAM once.");
    }
    const std::vector<EnabledKext> kexts = enabledKexts(config);
    const EnabledKext* alc = named(kexts, "AppleALC.kext");
    // Reported only when both kexts have an enabled entry; the first entry of each is named.
    if (const EnabledKext* alcu = named(kexts, "AppleALCU.kext"); alc && alcu) {
        notes.push_back(alcu->key + " (" + alcu->bundlePath + ") is enabled as well as " +
                        alc->key + " (" + alc->bundlePath + ")" +
                        ": they are two builds of the same plug-in, and only one may load. Keep "
                        "AppleALC.kext and set the other's Enabled to false.");
    }
    const std::optional<fs::path> folder = openCoreKexts(configFolder);
    for (const char* name : {"Lilu.kext", "AppleALC.kext"}) {
        const EnabledKext* kext = named(kexts, name);
        std::error_code error;
        // The error_code overload makes an unreadable path count as missing instead of throwing.
        // Nothing is checked without a known EFI/OC folder, and a kext with no enabled entry is
        // not reported here. Example: BundlePath Lilu.kext is looked for as
        // EFI/OC/Kexts/Lilu.kext.
        if (folder && kext && !fs::is_directory(*folder / kext->bundlePath, error)) {
            notes.push_back(kext->key + " loads " + kext->bundlePath + ", which is not in " +
                            folder->string() + ": put " + name + " there.");
        }
    }
    return notes;
}

}  // namespace qv::opencore
