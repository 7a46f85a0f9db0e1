/*
 * Edits a configuration in place and returns one Mend per change: a key path, the old text and the
 * new text, where an empty new text means the value was removed. OpenCore's mending runs three
 * steps in order. It turns off enabled runtime-patcher entries, strips alcid from boot-args, and
 * removes layout-ids repeated across spellings of one device path. Clover's mending only strips
 * alcid from Boot → Arguments. mendText renders a Mend as one console line.
 */
#include "opencore/ConfigMends.h"

#include "opencore/BootArguments.h"
#include "opencore/DevicePath.h"
#include "opencore/ValueText.h"

namespace qv::opencore {

namespace {

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

bool isRuntimeAudioPatcher(const std::string& bundlePath) {
    const auto slash = bundlePath.find_last_of('/');
    const std::string name = slash == std::string::npos ? bundlePath : bundlePath.substr(slash + 1);
    return name == "AppleALC.kext" || name == "AppleALCU.kext";
}

// Takes the "alcid=" words out of the arguments under key.
void removeAlcid(plist::Dictionary* parent, const char* key, const std::string& keyPath,
                 std::vector<Mend>& mends) {
    // removeAlcidAt answers a change only when it made one, so untouched arguments add no Mend;
    // both texts are recorded in quotes.
    if (auto change = removeAlcidAt(parent, key)) {
        mends.push_back({keyPath, quoted(change->before), quoted(change->after)});
    }
}

void disableRuntimePatcher(plist::Dictionary& config, std::vector<Mend>& mends) {
    plist::Dictionary* kernel = config.dict("Kernel");
    plist::Array* add = kernel ? kernel->array("Add") : nullptr;
    for (std::size_t i = 0; add && i < add->size(); ++i) {
        plist::Dictionary* entry = (*add)[i].dict();
        const std::string* bundle = entry ? entry->string("BundlePath") : nullptr;
        const plist::Value* enabled = entry ? entry->find("Enabled") : nullptr;
        // Only an Enabled that is a boolean true is turned off; an entry already off, or with a
        // non-boolean Enabled, is left alone and gets no Mend.
        if (!bundle || !isRuntimeAudioPatcher(*bundle) || !enabled || !enabled->boolean() ||
            !*enabled->boolean()) {
            continue;
        }
        mends.push_back({"Kernel → Add[" + std::to_string(i) + "] (" + *bundle + ") → Enabled",
                         "true", "false"});
        entry->set("Enabled", false);
    }
}

// Later entries of a controller that an earlier entry already gives a layout-id lose theirs.
void removeSecondLayoutIds(plist::Dictionary& config, std::vector<Mend>& mends) {
    plist::Dictionary* properties = config.dict("DeviceProperties");
    plist::Dictionary* add = properties ? properties->dict("Add") : nullptr;
    if (!add) {
        return;
    }
    std::vector<std::string> withLayout;
    for (auto& entry : *add) {
        plist::Dictionary* device = entry.value.dict();
        const plist::Value* layout = device ? device->find("layout-id") : nullptr;
        if (!layout || !isDevicePath(entry.key)) {
            continue;
        }
        bool second = false;
        // Each entry is compared only with the entries kept so far, so the first spelling of each
        // controller keeps its layout-id and every later one loses it. The after text is left
        // empty so that mendText says "removed".
        for (const std::string& earlier : withLayout) {
            second = second || sameDevicePath(earlier, entry.key);
        }
        if (!second) {
            withLayout.push_back(entry.key);
            continue;
        }
        mends.push_back(
            {"DeviceProperties → Add → " + entry.key + " → layout-id", valueText(*layout), ""});
        // Only layout-id is erased; the rest of the later entry's properties stay.
        device->erase("layout-id");
    }
}

}  // namespace

std::string mendText(const Mend& mend) {
    // For example, "Kernel → Add[2] (AppleALC.kext) → Enabled: true changed to false"; an empty
    // after gives "key: before removed".
    return mend.key + ": " + mend.before +
           (mend.after.empty() ? " removed" : " changed to " + mend.after);
}

std::vector<Mend> mendOpenCoreConfig(plist::Dictionary& config) {
    std::vector<Mend> mends;
    disableRuntimePatcher(config, mends);
    plist::Dictionary* nvram = config.dict("NVRAM");
    plist::Dictionary* nvramAdd = nvram ? nvram->dict("Add") : nullptr;
    removeAlcid(nvramAdd ? nvramAdd->dict(kBootArgumentsGuid) : nullptr, "boot-args",
                std::string("NVRAM → Add → ") + kBootArgumentsGuid + " → boot-args", mends);
    removeSecondLayoutIds(config, mends);
    return mends;
}

std::vector<Mend> mendCloverConfig(plist::Dictionary& config) {
    std::vector<Mend> mends;
    removeAlcid(config.dict("Boot"), "Arguments", "Boot → Arguments", mends);
    return mends;
}

}  // namespace qv::opencore
