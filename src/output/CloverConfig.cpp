/*
 * Turns engine-form patch records into Clover's KextsToPatch entries, merges them and an audio
 * layout into a user's Clover configuration, and words what the merge changed. mergeCloverConfig
 * first asks cloverMergeRefusal whether every section it must write into has the right type, then
 * works on a copy of the user's file. On that copy mergeKextPatches swaps the AppleHDA entries and
 * setAudioInject sets the layout, each answering what it displaced. Those answers feed
 * replacedPatchLine, replacedInjectLine and cloverChanges, which share patchEntryName to name an
 * entry.
 */
#include "output/CloverConfig.h"

#include <algorithm>
#include <string>

#include "opencore/SectionType.h"
#include "opencore/ValueText.h"
#include "patch/QVStringFormat.h"

namespace qv::output {

namespace {

constexpr const char* kDriverName = "AppleHDA";

// The dictionary under key, made (or remade, over a value of another type) when needed.
plist::Dictionary& dictionaryAt(plist::Dictionary& parent, const std::string& key) {
    // A missing key and a value of another type both fail this test, so either is overwritten with
    // an empty dictionary, and the second lookup then cannot fail.
    if (!parent.dict(key)) {
        parent.set(key, plist::Dictionary{});
    }
    return *parent.dict(key);
}

// An entry counts as the driver's only when it is a dictionary whose "Name" is the string
// "AppleHDA"; entries of other kexts, and entries that are no dictionary, are left for the caller
// to keep.
bool isDriverEntry(const plist::Value& entry) {
    const plist::Dictionary* d = entry.dict();
    const std::string* name = d ? d->string("Name") : nullptr;
    return name && *name == kDriverName;
}

}  // namespace

std::optional<std::string> cloverMergeRefusal(const plist::Dictionary& config, bool setsLayout) {
    using Type = plist::Value::Type;
    const plist::Dictionary* patches = config.dict("KernelAndKextPatches");
    const plist::Dictionary* devices = config.dict("Devices");
    // Listed parent before child so that a wrong-typed parent is named first; when no layout is
    // set the Devices entries get no section at all, as only setAudioInject writes there.
    const struct {
        const plist::Value* value;
        Type needed;
        const char* path;
    } sections[] = {
        {config.find("KernelAndKextPatches"), Type::Dictionary, "KernelAndKextPatches"},
        {patches ? patches->find("KextsToPatch") : nullptr, Type::Array,
         "KernelAndKextPatches → KextsToPatch"},
        {setsLayout ? config.find("Devices") : nullptr, Type::Dictionary, "Devices"},
        {setsLayout && devices ? devices->find("Audio") : nullptr, Type::Dictionary,
         "Devices → Audio"},
    };
    for (const auto& section : sections) {
        if (auto refusal = opencore::wrongTypeAt(section.value, section.needed, section.path)) {
            return refusal;
        }
    }
    return std::nullopt;
}

Result<MergedCloverConfig> mergeCloverConfig(const plist::DictionaryFile& user,
                                             const plist::Array& patches,
                                             std::optional<std::int64_t> layout) {
    if (auto refusal = cloverMergeRefusal(user.root, layout.has_value())) {
        return Error{*refusal};
    }
    MergedCloverConfig merged{user, {}, std::nullopt};
    merged.removedPatches = mergeKextPatches(merged.file.root, patches);
    // Without a layout the Devices section is neither checked nor touched, and replacedInject
    // stays empty.
    if (layout) {
        merged.replacedInject = setAudioInject(merged.file.root, *layout);
    }
    return merged;
}

plist::Array bootLoaderPatches(const plist::Array& enginePatches) {
    plist::Array patches;
    for (const plist::Value& record : enginePatches) {
        const plist::Dictionary* r = record.dict();
        if (!r) {
            continue;
        }
        auto hexBytes = [r](const char* key) {
            const std::string* text = r->string(key);
            return QVStringFormat::HexStringToData(text ? *text : std::string());
        };
        plist::Dictionary patch{
            {"Name", kDriverName}, {"Find", hexBytes("Find")}, {"Replace", hexBytes("Replace")}};
        // The comment is copied only when it is a string; patchEntryName later falls back to the
        // bytes when it is absent or empty.
        if (const std::string* comment = r->string("Comment")) {
            patch.set("Comment", *comment);
        }
        patches.emplace_back(std::move(patch));
    }
    return patches;
}

plist::Array mergeKextPatches(plist::Dictionary& config, const plist::Array& patches) {
    plist::Dictionary& kernelAndKextPatches = dictionaryAt(config, "KernelAndKextPatches");
    plist::Array kexts;
    plist::Array removed;
    if (const plist::Array* old = kernelAndKextPatches.array("KextsToPatch")) {
        // Example: old entries [other kext A, AppleHDA H1, AppleHDA H2] with patches [H2, H3] give
        // [A, H2, H3] and answer [H1]; H2 is not reported because an equal entry comes back.
        for (const plist::Value& entry : *old) {
            if (!isDriverEntry(entry)) {
                kexts.push_back(entry);
            } else if (std::find(patches.begin(), patches.end(), entry) == patches.end()) {
                removed.push_back(entry);
            }
        }
    }
    // The new patches always go after every kept entry, whatever positions the old driver entries
    // had.
    kexts.insert(kexts.end(), patches.begin(), patches.end());
    kernelAndKextPatches.set("KextsToPatch", std::move(kexts));
    return removed;
}

std::optional<std::string> setAudioInject(plist::Dictionary& config, std::int64_t layout) {
    plist::Dictionary& audio = dictionaryAt(dictionaryAt(config, "Devices"), "Audio");
    const std::string inject = std::to_string(layout);
    std::optional<std::string> old;
    // Example: an old integer Inject 11 with layout 11 counts as the same and is not reported, yet
    // is still rewritten below as the string "11"; an old "28", or a value of another type, is
    // reported through valueText.
    if (const plist::Value* value = audio.find("Inject")) {
        const std::string* text = value->string();
        const plist::Integer* number = value->integer();
        const bool same = (text && *text == inject) || (number && number->asSigned() == layout);
        if (!same) {
            old = opencore::valueText(*value);
        }
    }
    audio.set("Inject", inject);
    return old;
}

namespace {

// A driver entry of "KextsToPatch" by its "Comment", or by its "Find" and "Replace" bytes in hex
// when it has none.
std::string patchEntryName(const plist::Value& entry) {
    // Requires a dictionary entry; the callers pass driver entries, and isDriverEntry accepts
    // those only as dictionaries.
    const plist::Dictionary& patch = *entry.dict();
    const std::string* comment = patch.string("Comment");
    std::string what;
    // An empty comment names nothing, so it falls back to the bytes like a missing one; a missing
    // Find or Replace shows as "(none)".
    if (comment && !comment->empty()) {
        what = "\"" + *comment + "\"";
    } else {
        auto hex = [&patch](const char* key) {
            const plist::Data* bytes = patch.data(key);
            return bytes ? QVStringFormat::stringFromData(*bytes, 0) : std::string("(none)");
        };
        what = "Find " + hex("Find") + " Replace " + hex("Replace");
    }
    return what;
}

}  // namespace

std::string replacedPatchLine(const plist::Value& entry) {
    return "Your config.plist's KextsToPatch entry for AppleHDA " + patchEntryName(entry) +
           " is replaced by this run's patches.";
}

std::string replacedInjectLine(const std::string& old, std::int64_t layout) {
    return "Your config.plist's Devices/Audio/Inject " + old + " is replaced by \"" +
           std::to_string(layout) + "\".";
}

// One text per removed driver entry, in the order mergeKextPatches answered them, then at most one
// for Inject; a merge that displaced nothing gives an empty list.
std::vector<std::string> cloverChanges(const MergedCloverConfig& merged, std::int64_t layout) {
    std::vector<std::string> changes;
    for (const plist::Value& removed : merged.removedPatches) {
        changes.push_back("KernelAndKextPatches → KextsToPatch: the AppleHDA entry " +
                          patchEntryName(removed) + " removed (this run's patches replace it)");
    }
    if (merged.replacedInject) {
        changes.push_back("Devices → Audio → Inject: " + *merged.replacedInject + " changed to \"" +
                          std::to_string(layout) + "\"");
    }
    return changes;
}

}  // namespace qv::output
