/*
 * Builds a changed copy of an OpenCore or Clover configuration for the AppleALC route;
 * appleAlcConfig picks the builder with configKind. Each builder first checks the sections it
 * writes for a wrong type and refuses before anything is copied. It then gives the controller the
 * layout with setLayoutId, strips alcid= from the boot arguments and switches off the driver-patch
 * route. A Mend is pushed onto route.changes for each value changed, in the order made. The
 * OpenCore builder also orders and enables the kexts in Kernel → Add and collects notes last, from
 * the changed copy; the Clover builder adds a fixed user step instead.
 */
#include "opencore/AppleAlcRoute.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "opencore/AppleAlcNotes.h"
#include "opencore/BootArguments.h"
#include "opencore/CloverArbitrary.h"
#include "opencore/ConfigKind.h"
#include "opencore/ConfigMerge.h"
#include "opencore/DevicePath.h"
#include "opencore/Entries.h"
#include "opencore/LayoutIdData.h"
#include "opencore/SectionType.h"
#include "opencore/ValueText.h"

namespace qv::opencore {

namespace {

using Type = plist::Value::Type;

constexpr const char* kLilu = "Lilu.kext";
constexpr const char* kAppleAlc = "AppleALC.kext";
// The old-value text of a change line whose key was absent, and the marker that setLayoutId turns
// into an empty new value.
constexpr const char* kNone = "(none)";

// A value as a change line shows it (ValueText.h), a Boolean as the mends of a patch run say it;
// "(none)" where there is none.
std::string valueText(const plist::Value* value) {
    if (!value) {
        return kNone;
    }
    // Booleans are spelled true or false here, before opencore::valueText is consulted, so the old
    // text matches the new text setFlag writes.
    if (const bool* flag = value->boolean()) {
        return *flag ? "true" : "false";
    }
    return opencore::valueText(*value);
}

bool isTrue(const plist::Dictionary& entry, const char* key) {
    const plist::Value* value = entry.find(key);
    return value && value->boolean() && *value->boolean();
}

// Sets a Boolean of an entry, with the change line, unless it already holds that value.
void setFlag(plist::Dictionary& entry, const char* key, bool flag, const std::string& entryKey,
             std::vector<Mend>& changes) {
    const plist::Value* old = entry.find(key);
    // Only a Boolean equal to flag counts as set; a missing key, or one of another type such as
    // the string "true", is replaced and reported.
    if (old && old->boolean() && *old->boolean() == flag) {
        return;
    }
    changes.push_back({entryKey + " → " + key, valueText(old), flag ? "true" : "false"});
    entry.set(key, flag);
}

std::string commentOf(const plist::Dictionary& entry) {
    const std::string* comment = entry.string("Comment");
    // An empty Comment reads as "no comment", like a missing one.
    return comment && !comment->empty() ? "\"" + *comment + "\"" : "no comment";
}

std::string indexed(const std::string& section, std::size_t index) {
    return section + "[" + std::to_string(index) + "]";
}

// The dictionary under key, made when missing (the refusals rule out another type first).
plist::Dictionary& dictionaryAt(plist::Dictionary& parent, const std::string& key) {
    if (!parent.dict(key)) {
        parent.set(key, plist::Dictionary{});
    }
    return *parent.dict(key);
}

// The refusal of a device entry of another type than a dictionary at the controller's path.
std::optional<std::string> controllerRefusal(const plist::Dictionary* devices,
                                             const std::string& section,
                                             const std::string& devicePath) {
    if (devices) {
        for (const auto& entry : *devices) {
            // The first entry whose key sameDevicePath matches to the path decides the refusal;
            // later matches are not looked at.
            if (sameDevicePath(entry.key, devicePath)) {
                return wrongTypeAt(&entry.value, Type::Dictionary, section + " → " + entry.key);
            }
        }
    }
    return std::nullopt;
}

constexpr const char* kLayoutProperties[] = {"layout-id", "alc-layout-id"};

// The controller the configuration already gives a layout in devices: the first with a
// layout-id, else the first with an alc-layout-id (which AppleALC reads before the layout-id).
std::optional<std::string> configuredController(const plist::Dictionary& devices) {
    // A layout-id on any entry wins over an alc-layout-id. Only when no entry has a layout-id is
    // an entry with alc-layout-id taken, and only if its key is a device path.
    if (auto path = firstLayoutIdPath(devices)) {
        return path;
    }
    for (const auto& entry : devices) {
        const plist::Dictionary* device = entry.value.dict();
        if (device && device->contains("alc-layout-id") && isDevicePath(entry.key)) {
            return entry.key;
        }
    }
    return std::nullopt;
}

// The layout properties of each device entry, as text, for telling what the route changed:
// "path → layout-id" and "path → alc-layout-id" with their values.
std::vector<std::pair<std::string, std::string>> layoutTexts(const plist::Dictionary& devices) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& entry : devices) {
        const plist::Dictionary* properties = entry.value.dict();
        for (const char* name : kLayoutProperties) {
            // Each entry gives two texts, even when it is not a dictionary or lacks the properties
            // ("(none)"), so the lists before and after can be compared key by key.
            texts.emplace_back(entry.key + " → " + name,
                               valueText(properties ? properties->find(name) : nullptr));
        }
    }
    return texts;
}

// Gives the controller the layout in devices (section names it in the change lines): the path
// that already has a layout, else the request's. Its first entry gets the layout-id, its other
// entries lose theirs, and each alc-layout-id it has is given the layout too, so that one layout
// remains. Answers the path and whether the configuration gave it.
std::pair<std::string, bool> setLayoutId(plist::Dictionary& devices, const std::string& section,
                                         const AppleAlcRequest& request,
                                         std::vector<Mend>& changes) {
    const std::optional<std::string> configured = configuredController(devices);
    // A layout the configuration already has keeps its controller; request.devicePath is used only
    // when no entry has either property.
    const std::string path = configured.value_or(request.devicePath);
    const auto before = layoutTexts(devices);
    const plist::Data layout = layoutIdData(request.layout);
    // The result is dropped; each caller runs its refusal check for this same path before the copy
    // is changed.
    static_cast<void>(mergeControllerLayoutId(devices, section, path, layout));
    for (auto& entry : devices) {
        plist::Dictionary* properties = entry.value.dict();
        // Only an alc-layout-id that is already there is rewritten; none is added, so a controller
        // without one gets just the layout-id.
        if (properties && properties->contains("alc-layout-id") &&
            sameDevicePath(entry.key, path)) {
            properties->set("alc-layout-id", layout);
        }
    }
    // A change is any property whose shown value differs. An entry made by the merge has no
    // earlier text and counts from "(none)", and a property that was removed shows as an empty new
    // value.
    for (const auto& [key, after] : layoutTexts(devices)) {
        const auto old =
            std::ranges::find(before, key, &std::pair<std::string, std::string>::first);
        const std::string oldText = old == before.end() ? kNone : old->second;
        if (oldText != after) {
            changes.push_back({section + " → " + key, oldText, after == kNone ? "" : after});
        }
    }
    return {path, configured.has_value()};
}

// The entry of Kernel → Add that loads the kext: the first enabled one, else the first.
std::optional<std::size_t> kextEntry(const plist::Array& add, const char* name) {
    // Entries that are not dictionaries or have no BundlePath string are skipped. Example: Lilu
    // entries at 2 (disabled) and 5 (enabled) give 5; with only the one at 2, the answer is 2.
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < add.size(); ++i) {
        const plist::Dictionary* entry = add[i].dict();
        const std::string* bundle = entry ? entry->string("BundlePath") : nullptr;
        if (!bundle || kextName(*bundle) != name) {
            continue;
        }
        if (isTrue(*entry, "Enabled")) {
            return i;
        }
        first = first.value_or(i);
    }
    return first;
}

std::string kextKey(const plist::Array& add, std::size_t index) {
    // The entry and its BundlePath are dereferenced unchecked, so callers pass only indices that
    // kextEntry found or that the loop below confirmed to have a BundlePath string.
    return indexed("Kernel → Add", index) + " (" + *add[index].dict()->string("BundlePath") + ")";
}

// Lilu before AppleALC, both enabled; the enabler of the other route disabled.
void setKexts(plist::Array& add, std::vector<Mend>& changes, std::vector<std::string>& steps) {
    std::optional<std::size_t> lilu = kextEntry(add, kLilu);
    std::optional<std::size_t> alc = kextEntry(add, kAppleAlc);
    // Erasing Lilu's later index leaves AppleALC's index unchanged, so Lilu is inserted there and
    // AppleALC moves one down. Example: Lilu at 4 and AppleALC at 1 give Lilu at 1 and AppleALC at
    // 2, and entries 2 and 3 shift to 3 and 4.
    if (lilu && alc && *lilu > *alc) {
        plist::Value moved = std::move(add[*lilu]);
        add.erase(add.begin() + static_cast<std::ptrdiff_t>(*lilu));
        add.insert(add.begin() + static_cast<std::ptrdiff_t>(*alc), std::move(moved));
        // The key is read after the move, so it names Lilu's bundle path at its new index.
        changes.push_back(
            {"Kernel → Add → " + *add[*alc].dict()->string("BundlePath") + " (load order)",
             "[" + std::to_string(*lilu) + "], after " + kAppleAlc,
             "[" + std::to_string(*alc) + "], before " + kAppleAlc});
        // The indices follow the move, so the Enabled changes below name the new positions.
        lilu = alc;
        alc = *alc + 1;
    }
    for (const auto& [index, name] : {std::pair{lilu, kLilu}, std::pair{alc, kAppleAlc}}) {
        if (index) {
            setFlag(*add[*index].dict(), "Enabled", true, kextKey(add, *index), changes);
            continue;
        }
        // A missing kext becomes a user step rather than a made entry; the text places Lilu before
        // AppleALC and AppleALC after Lilu.
        steps.push_back(std::string("Kernel → Add has no entry for ") + name + ": put " + name +
                        " in EFI/OC/Kexts and add an enabled entry for it" +
                        (std::string_view(name) == kLilu ? std::string(" before ") + kAppleAlc
                                                         : std::string(" after ") + kLilu) +
                        ".");
    }
    for (std::size_t i = 0; i < add.size(); ++i) {
        plist::Dictionary* entry = add[i].dict();
        const std::string* bundle = entry ? entry->string("BundlePath") : nullptr;
        // This runs after the move, so the indices in its change lines are the final ones; an
        // enabler entry that is already disabled is left out.
        if (bundle && kextName(*bundle) == kEnablerBundle && isTrue(*entry, "Enabled")) {
            setFlag(*entry, "Enabled", false, kextKey(add, i), changes);
        }
    }
}

// A run's codec-ID patch of the audio driver: Find holds a known codec ID.
bool isRunCodecPatch(const plist::Dictionary& entry, const AppleAlcRequest& request) {
    // A Find of another type than data does not count.
    const plist::Data* find = entry.data("Find");
    return find && holdsKnownCodecId(*find, request.knownCodecIds);
}

void disableDriverPatches(plist::Array& patches, const AppleAlcRequest& request,
                          std::vector<Mend>& changes) {
    for (std::size_t i = 0; i < patches.size(); ++i) {
        plist::Dictionary* entry = patches[i].dict();
        const std::string* identifier = entry ? entry->string("Identifier") : nullptr;
        // All three must hold: the audio driver's identifier, Enabled true, and a Find with a
        // known codec ID. The driver's other patches stay as they are.
        if (identifier && *identifier == kDriverIdentifier && isTrue(*entry, "Enabled") &&
            isRunCodecPatch(*entry, request)) {
            setFlag(*entry, "Enabled", false,
                    indexed("Kernel → Patch", i) + " (" + commentOf(*entry) + ")", changes);
        }
    }
}

void removeAlcid(plist::Dictionary* parent, const char* key, const std::string& keyPath,
                 std::vector<Mend>& changes) {
    if (auto change = removeAlcidAt(parent, key)) {
        // The old and new texts are the whole argument strings, each quoted, e.g. "-v alcid=11" to
        // "-v".
        changes.push_back({keyPath, "\"" + change->before + "\"", "\"" + change->after + "\""});
    }
}

std::optional<std::string> cloverRefusal(const plist::Dictionary& config,
                                         const std::string& fallbackPath) {
    const plist::Dictionary* devices = config.dict("Devices");
    const plist::Dictionary* properties = devices ? devices->dict("Properties") : nullptr;
    const plist::Dictionary* patches = config.dict("KernelAndKextPatches");
    // The sections are checked in order, parents before children, and the first wrong type is the
    // refusal. When a parent is not a dictionary, its pointer is null, so its children are passed
    // as null.
    const struct {
        const plist::Value* value;
        Type needed;
        const char* path;
    } sections[] = {
        {config.find("Devices"), Type::Dictionary, "Devices"},
        {devices ? devices->find("Audio") : nullptr, Type::Dictionary, "Devices → Audio"},
        {devices ? devices->find("Properties") : nullptr, Type::Dictionary, "Devices → Properties"},
        {config.find("KernelAndKextPatches"), Type::Dictionary, "KernelAndKextPatches"},
        {patches ? patches->find("KextsToPatch") : nullptr, Type::Array,
         "KernelAndKextPatches → KextsToPatch"},
    };
    for (const auto& section : sections) {
        if (auto refusal = wrongTypeAt(section.value, section.needed, section.path)) {
            return refusal;
        }
    }
    // The controller path is chosen the way setLayoutId will choose it, so the refusal checks the
    // very entry that will be written.
    const std::optional<std::string> configured =
        properties ? configuredController(*properties) : std::nullopt;
    return controllerRefusal(properties, "Devices → Properties", configured.value_or(fallbackPath));
}

}  // namespace

Result<AppleAlcConfig> openCoreAppleAlcConfig(const plist::Dictionary& config,
                                              const AppleAlcRequest& request) {
    const plist::Dictionary* properties = config.dict("DeviceProperties");
    const plist::Dictionary* devices = properties ? properties->dict("Add") : nullptr;
    // As in setLayoutId, a configured controller wins over the request, so mergeRefusal checks the
    // entry that will be written.
    const std::string path =
        (devices ? configuredController(*devices) : std::nullopt).value_or(request.devicePath);
    if (auto refusal = mergeRefusal(config, path)) {
        return Error{*refusal};
    }
    // The copy is made only after the refusal check. The fields follow AppleAlcConfig's order:
    // config, devicePath, devicePathFromConfig, changes, userSteps, notes.
    AppleAlcConfig route{config, {}, false, {}, {}, {}};
    plist::Dictionary& root = route.config;
    std::tie(route.devicePath, route.devicePathFromConfig) =
        setLayoutId(dictionaryAt(dictionaryAt(root, "DeviceProperties"), "Add"),
                    "DeviceProperties → Add", request, route.changes);
    plist::Dictionary* nvram = root.dict("NVRAM");
    plist::Dictionary* nvramAdd = nvram ? nvram->dict("Add") : nullptr;
    // A missing NVRAM, Add or GUID dictionary passes null here.
    removeAlcid(nvramAdd ? nvramAdd->dict(kBootArgumentsGuid) : nullptr, "boot-args",
                std::string("NVRAM → Add → ") + kBootArgumentsGuid + " → boot-args", route.changes);
    plist::Dictionary* kernel = root.dict("Kernel");
    // Without Kernel → Add, setKexts works on the empty noKexts, so both kexts become user steps
    // and no Kernel → Add is made.
    plist::Array noKexts;
    plist::Array* add = kernel ? kernel->array("Add") : nullptr;
    setKexts(add ? *add : noKexts, route.changes, route.userSteps);
    if (plist::Array* patches = kernel ? kernel->array("Patch") : nullptr) {
        disableDriverPatches(*patches, request, route.changes);
    }
    // Run last, on the changed copy, so the notes judge the configuration as it will be written,
    // e.g. with AppleALC already enabled.
    route.notes = appleAlcNotes(root, request.configFolder);
    return route;
}

Result<AppleAlcConfig> cloverAppleAlcConfig(const plist::Dictionary& config,
                                            const AppleAlcRequest& request) {
    if (auto refusal = cloverRefusal(config, request.devicePath)) {
        return Error{*refusal};
    }
    AppleAlcConfig route{config, {}, false, {}, {}, {}};
    plist::Dictionary& root = route.config;
    // Devices and Devices → Properties are made when missing; cloverRefusal has already ruled out
    // other types.
    plist::Dictionary& devices = dictionaryAt(root, "Devices");
    std::tie(route.devicePath, route.devicePathFromConfig) = setLayoutId(
        dictionaryAt(devices, "Properties"), "Devices → Properties", request, route.changes);
    // Arbitrary layouts are set after Properties, and their changes follow those in route.changes.
    for (Mend& change : setArbitraryLayoutIds(devices, request.layout)) {
        route.changes.push_back(std::move(change));
    }
    plist::Dictionary& audio = dictionaryAt(devices, "Audio");
    const plist::Value* inject = audio.find("Inject");
    // Only the string "No" counts as set; a Boolean false or any other string is replaced and
    // reported, e.g. false to "No".
    if (!inject || !inject->string() || *inject->string() != "No") {
        route.changes.push_back(
            {"Devices → Audio → Inject", valueText(inject), opencore::valueText("No")});
        audio.set("Inject", "No");
    }
    removeAlcid(root.dict("Boot"), "Arguments", "Boot → Arguments", route.changes);
    plist::Dictionary* patches = root.dict("KernelAndKextPatches");
    plist::Array* kexts = patches ? patches->array("KextsToPatch") : nullptr;
    for (std::size_t i = 0; kexts && i < kexts->size(); ++i) {
        plist::Dictionary* entry = (*kexts)[i].dict();
        const std::string* name = entry ? entry->string("Name") : nullptr;
        // Clover's flag is the inverse of Enabled: entries already Disabled are skipped, and
        // matching ones get Disabled true. Name must be exactly AppleHDA.
        if (name && *name == "AppleHDA" && !isTrue(*entry, "Disabled") &&
            isRunCodecPatch(*entry, request)) {
            setFlag(
                *entry, "Disabled", true,
                indexed("KernelAndKextPatches → KextsToPatch", i) + " (" + commentOf(*entry) + ")",
                route.changes);
        }
    }
    // This step is added on every Clover run, whatever the configuration holds.
    route.userSteps.push_back(
        std::string("Clover loads the kexts in EFI/CLOVER/kexts/Other (and the folder of the "
                    "macOS version), which its config.plist does not list: put ") +
        kLilu + " and " + kAppleAlc + " there, and take out " + kEnablerBundle +
        " if it is there.");
    return route;
}

Result<AppleAlcConfig> appleAlcConfig(const plist::Dictionary& config,
                                      const AppleAlcRequest& request) {
    // Unknown leaves the switch and falls through to the refusal below.
    switch (configKind(config)) {
        case ConfigKind::OpenCore:
            return openCoreAppleAlcConfig(config, request);
        case ConfigKind::Clover:
            return cloverAppleAlcConfig(config, request);
        case ConfigKind::Unknown:
            break;
    }
    return Error{
        "it is neither an OpenCore nor a Clover configuration (its top-level keys are neither "
        "boot loader's)"};
}

}  // namespace qv::opencore
