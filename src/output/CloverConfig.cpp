#include "output/CloverConfig.h"

#include <algorithm>
#include <string>

#include "patch/QVStringFormat.h"

namespace qv::output {

namespace {

constexpr const char* kDriverName = "AppleHDA";

// The dictionary under key, made (or remade, over a value of another type) when needed.
plist::Dictionary& dictionaryAt(plist::Dictionary& parent, const std::string& key) {
    if (!parent.dict(key)) {
        parent.set(key, plist::Dictionary{});
    }
    return *parent.dict(key);
}

bool isDriverEntry(const plist::Value& entry) {
    const plist::Dictionary* d = entry.dict();
    const std::string* name = d ? d->string("Name") : nullptr;
    return name && *name == kDriverName;
}

}  // namespace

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
        if (const std::string* comment = r->string("Comment")) {
            patch.set("Comment", *comment);
        }
        patches.emplace_back(std::move(patch));
    }
    return patches;
}

void mergeKextPatches(plist::Dictionary& config, const plist::Array& patches) {
    plist::Dictionary& kernelAndKextPatches = dictionaryAt(config, "KernelAndKextPatches");
    plist::Array kexts;
    if (const plist::Array* old = kernelAndKextPatches.array("KextsToPatch")) {
        std::copy_if(old->begin(), old->end(), std::back_inserter(kexts),
                     [](const plist::Value& entry) { return !isDriverEntry(entry); });
    }
    kexts.insert(kexts.end(), patches.begin(), patches.end());
    kernelAndKextPatches.set("KextsToPatch", std::move(kexts));
}

void setAudioInject(plist::Dictionary& config, std::int64_t layout) {
    dictionaryAt(dictionaryAt(config, "Devices"), "Audio").set("Inject", std::to_string(layout));
}

}  // namespace qv::output
