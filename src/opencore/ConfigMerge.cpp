/*
 * Merges a run's kernel entries and controller layout into an OpenCore configuration, and collects
 * a text for each value the merge displaces. mergeOpenCoreConfig first asks mergeRefusal, which
 * checks every section the merge writes into with wrongTypeAt. It then copies the user's file and
 * runs mergeAdditions on the copy: DeviceProperties first, through mergeControllerLayoutId, then
 * Kernel → Add and Kernel → Patch, through replaceOrAppend. sectionAt finds or makes each section
 * on the way, so the merge itself never fails, and sameDevicePath decides which DeviceProperties
 * keys name the controller.
 */
#include "opencore/ConfigMerge.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "opencore/DevicePath.h"
#include "opencore/SectionType.h"
#include "opencore/ValueText.h"

namespace qv::opencore {

namespace {

using Replaced = std::vector<std::string>;

// The section of type T under key, made when missing and remade over a value of another type.
template <class T>
T& sectionAt(plist::Dictionary& parent, const std::string& key, const std::string& name,
             Replaced& replaced) {
    // Run again after the set below, so the answer points at the section now stored under key.
    auto typed = [&parent, &key]() -> T* {
        if constexpr (std::is_same_v<T, plist::Dictionary>) {
            return parent.dict(key);
        } else {
            return parent.array(key);
        }
    };
    if (!typed()) {
        // Only a key that held another type is reported; a key that is simply missing is made
        // without a description.
        if (parent.contains(key)) {
            replaced.push_back(name + " (of the wrong type)");
        }
        parent.set(key, T{});
    }
    // This cannot be null, because key either already held a T or was just set to one.
    return *typed();
}

// Puts additions into entries: the additions of one key take the place of the first entry with
// that key and the later entries with it go; additions of a key no entry has are appended,
// those of one key together.
template <class SameKey, class Describe>
void replaceOrAppend(plist::Array& entries, const plist::Array& additions, SameKey sameKey,
                     Describe describe, Replaced& replaced) {
    // Additions that share a key are grouped in order of first appearance, and a group is matched
    // by its first member only.
    std::vector<std::vector<const plist::Value*>> groups;
    for (const plist::Value& addition : additions) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& g) { return sameKey(*g.front(), addition); });
        if (group == groups.end()) {
            groups.push_back({&addition});
        } else {
            group->push_back(&addition);
        }
    }
    std::vector<bool> placed(groups.size(), false);
    plist::Array merged;
    auto place = [&merged](const std::vector<const plist::Value*>& group) {
        for (const plist::Value* addition : group) {
            merged.push_back(*addition);
        }
    };
    // Example: entries [A1, X, A2] and additions [a, b, c], where A1, A2, a and b share a key. A1
    // is reported and replaced by a and b, and X stays. A2 is reported and dropped because its
    // group is already placed. c is appended, giving [a, b, X, c].
    for (plist::Value& entry : entries) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& g) { return sameKey(entry, *g.front()); });
        if (group == groups.end()) {
            // Entries are moved out here, so entries is only whole again after the final
            // assignment.
            merged.push_back(std::move(entry));
            continue;
        }
        replaced.push_back(describe(entry));
        const auto index = static_cast<std::size_t>(group - groups.begin());
        if (!placed[index]) {
            place(*group);
            placed[index] = true;
        }
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (!placed[i]) {
            place(groups[i]);
        }
    }
    entries = std::move(merged);
}

template <class T>
const T* field(const plist::Value& entry, const char* key) {
    const plist::Dictionary* d = entry.dict();
    // Null when the entry is not a dictionary or lacks the key.
    const plist::Value* value = d ? d->find(key) : nullptr;
    if constexpr (std::is_same_v<T, std::string>) {
        return value ? value->string() : nullptr;
    } else {
        return value ? value->data() : nullptr;
    }
}

template <class T>
bool sameField(const plist::Value& a, const plist::Value& b, const char* key) {
    const T* x = field<T>(a, key);
    const T* y = field<T>(b, key);
    // A field missing on either side never counts as the same, so an entry without the key is
    // never replaced. describe therefore only ever sees entries that have the key.
    return x && y && *x == *y;
}

std::string commentOf(const plist::Value& entry) {
    const std::string* comment = field<std::string>(entry, "Comment");
    // An empty comment reads as none.
    return comment && !comment->empty() ? "\"" + *comment + "\"" : "(no comment)";
}

void mergeKernel(plist::Dictionary& config, const Additions& additions, Replaced& replaced) {
    plist::Dictionary& kernel = sectionAt<plist::Dictionary>(config, "Kernel", "Kernel", replaced);
    // The single enabler entry is wrapped in an array so it goes through the same
    // replace-or-append as the patches.
    replaceOrAppend(
        sectionAt<plist::Array>(kernel, "Add", "Kernel → Add", replaced),
        plist::Array{additions.kernelAdd},
        [](const plist::Value& a, const plist::Value& b) {
            return sameField<std::string>(a, b, "BundlePath");
        },
        [](const plist::Value& entry) {
            // field cannot be null here: this entry matched an addition by BundlePath, which
            // sameField only does when both entries hold one.
            return "Kernel → Add entry " + *field<std::string>(entry, "BundlePath") + " " +
                   commentOf(entry);
        },
        replaced);
    replaceOrAppend(
        sectionAt<plist::Array>(kernel, "Patch", "Kernel → Patch", replaced),
        additions.kernelPatches,
        [](const plist::Value& a, const plist::Value& b) {
            // Two patches match only when both Identifier and Find match, so patches of one
            // Identifier with different Find bytes both stay.
            return sameField<std::string>(a, b, "Identifier") &&
                   sameField<plist::Data>(a, b, "Find");
        },
        [](const plist::Value& entry) {
            return "Kernel → Patch entry " + *field<std::string>(entry, "Identifier") + " " +
                   commentOf(entry);
        },
        replaced);
}

void mergeDeviceProperties(plist::Dictionary& config, const Additions& additions,
                           Replaced& replaced) {
    plist::Dictionary& add = sectionAt<plist::Dictionary>(
        sectionAt<plist::Dictionary>(config, "DeviceProperties", "DeviceProperties", replaced),
        "Add", "DeviceProperties → Add", replaced);
    const Replaced layout = mergeControllerLayoutId(add, "DeviceProperties → Add",
                                                    additions.devicePath, additions.layoutId);
    // The controller's descriptions come ahead of any Kernel ones, which follows mergeAdditions'
    // order.
    replaced.insert(replaced.end(), layout.begin(), layout.end());
}

// The controller's first entry of DeviceProperties → Add, by its path in any spelling, and its
// key.
std::pair<const plist::Value*, std::string> controllerEntry(const plist::Dictionary* add,
                                                            const std::string& devicePath) {
    // add is null when either section is missing or is not a dictionary; the controller then
    // counts as having no entry.
    if (add) {
        for (const auto& entry : *add) {
            if (sameDevicePath(entry.key, devicePath)) {
                return {&entry.value, entry.key};
            }
        }
    }
    // With no entry, the path as given is answered as the key, so a refusal's text still names the
    // controller.
    return {nullptr, devicePath};
}

}  // namespace

std::vector<std::string> mergeControllerLayoutId(plist::Dictionary& devices,
                                                 const std::string& section,
                                                 const std::string& devicePath,
                                                 const plist::Data& layoutId) {
    Replaced replaced;
    // Holds the first key naming the controller, in the dictionary's order; later keys of the same
    // controller only lose their layout-id.
    std::optional<std::string> key;
    for (auto& entry : devices) {
        // For example, "PciRoot(0x0)/Pci(0x1b,0x0)" and "PciRoot(0x00)/Pci(0x1B,0x00)" both match
        // the same devicePath.
        if (!sameDevicePath(entry.key, devicePath)) {
            continue;
        }
        if (!key) {
            key = entry.key;
            continue;
        }
        plist::Dictionary* properties = entry.value.dict();
        const plist::Value* layout = properties ? properties->find("layout-id") : nullptr;
        if (layout) {
            replaced.push_back(section + " → " + entry.key + " → layout-id: " + valueText(*layout) +
                               " removed");
            properties->erase("layout-id");
        }
    }
    const std::string name = section + " → " + key.value_or(devicePath);
    plist::Dictionary& properties =
        sectionAt<plist::Dictionary>(devices, key.value_or(devicePath), name, replaced);
    const plist::Value newLayout(layoutId);
    // A layout-id equal to the new one is set again but not reported. For example, an old
    // <01000000> with a layoutId of <03000000> reports "<01000000> changed to <03000000>".
    if (const plist::Value* old = properties.find("layout-id"); old && !(*old == newLayout)) {
        replaced.push_back(name + " → layout-id: " + valueText(*old) + " changed to " +
                           valueText(newLayout));
    }
    properties.set("layout-id", layoutId);
    return replaced;
}

std::vector<std::string> mergeAdditions(plist::Dictionary& config, const Additions& additions) {
    Replaced replaced;
    // DeviceProperties goes before Kernel, and this fixes the order of the descriptions answered.
    mergeDeviceProperties(config, additions, replaced);
    mergeKernel(config, additions, replaced);
    return replaced;
}

std::optional<std::string> mergeRefusal(const plist::Dictionary& config,
                                        const std::string& devicePath) {
    using Type = plist::Value::Type;
    const plist::Dictionary* kernel = config.dict("Kernel");
    const plist::Dictionary* properties = config.dict("DeviceProperties");
    const plist::Dictionary* add = properties ? properties->dict("Add") : nullptr;
    // Only the controller's first entry is checked, which is the one mergeControllerLayoutId
    // writes into.
    const auto [controller, key] = controllerEntry(add, devicePath);
    const struct {
        const plist::Value* value;
        Type needed;
        std::string path;
    } sections[] = {
        {config.find("Kernel"), Type::Dictionary, "Kernel"},
        {kernel ? kernel->find("Add") : nullptr, Type::Array, "Kernel → Add"},
        {kernel ? kernel->find("Patch") : nullptr, Type::Array, "Kernel → Patch"},
        {config.find("DeviceProperties"), Type::Dictionary, "DeviceProperties"},
        {properties ? properties->find("Add") : nullptr, Type::Dictionary,
         "DeviceProperties → Add"},
        {controller, Type::Dictionary, "DeviceProperties → Add → " + key},
    };
    // Sections are checked in the listed order, and only the first wrong type is named. Missing
    // values pass. When Kernel or DeviceProperties is not a dictionary, its subsections read as
    // missing, so the parent is the one refused.
    for (const auto& section : sections) {
        if (auto refusal = wrongTypeAt(section.value, section.needed, section.path)) {
            return refusal;
        }
    }
    return std::nullopt;
}

Result<MergedConfig> mergeOpenCoreConfig(const plist::DictionaryFile& user,
                                         const Additions& additions) {
    if (auto refusal = mergeRefusal(user.root, additions.devicePath)) {
        return Error{*refusal};
    }
    // The merge works on this copy, so user stays as it was whether or not the merge is refused.
    MergedConfig merged{user, {}};
    merged.replaced = mergeAdditions(merged.file.root, additions);
    return merged;
}

std::optional<std::string> layoutIdDevicePath(const plist::Dictionary& config) {
    const plist::Dictionary* properties = config.dict("DeviceProperties");
    const plist::Dictionary* add = properties ? properties->dict("Add") : nullptr;
    // Nothing when DeviceProperties or its Add is missing or is not a dictionary.
    return add ? firstLayoutIdPath(*add) : std::nullopt;
}

std::optional<std::string> firstLayoutIdPath(const plist::Dictionary& devices) {
    for (const auto& entry : devices) {
        const plist::Dictionary* device = entry.value.dict();
        // A key that is not a well-formed path is skipped even when its properties hold a
        // layout-id, and so is an entry whose value is not a dictionary.
        if (device && device->contains("layout-id") && isDevicePath(entry.key)) {
            return entry.key;
        }
    }
    return std::nullopt;
}

}  // namespace qv::opencore
