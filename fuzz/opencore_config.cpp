/*
 * Feeds arbitrary bytes to the OpenCore configuration check and merge as if they were a user's
 * configuration. After the check, the fixed run additions are merged in, and the target requires
 * one of two outcomes. Either the refusal names its section, or the merge keeps every user entry
 * it does not replace, writes a file that reads back, and leaves the result unchanged when merged
 * a second time. `replacedByRun` decides which user entries the additions may drop, and
 * `requireKept` compares the user's tree with the merged one section by section.
 */
#include <cstddef>
#include <cstdint>

#include "KeptEntries.h"
#include "Require.h"
#include "opencore/ConfigCheck.h"
#include "opencore/ConfigMerge.h"
#include "opencore/Entries.h"

// A user's OpenCore configuration through `quorvane config check` and a run's merge: the merge
// keeps every entry of the user's it does not replace, in order, writes a file that reads back
// as it is, and merging again changes nothing; a refused merge names the section.
namespace {

using namespace qv;

const opencore::Additions& runAdditions() {
    // Built on the first call only; every later call returns this same object, so both merges and
    // `replacedByRun` compare against identical additions.
    static const opencore::Additions additions{
        plist::Array{opencore::kernelPatch(plist::Data{0x69, 0x02, 0xEC, 0x10},
                                           plist::Data{0x85, 0x08, 0xEC, 0x10},
                                           "ALC269 as ALC885")},
        opencore::enablerKernelAdd(), "PciRoot(0x0)/Pci(0x1f,0x3)", plist::Data{11, 0, 0, 0}};
    return additions;
}

// Whether the run's additions replace the user's entry of Kernel → Add or Kernel → Patch.
bool replacedByRun(const plist::Value& entry) {
    // An entry that is not a dictionary never counts as replaced, so `requireKept` expects to find
    // it again after the merge.
    const plist::Dictionary* d = entry.dict();
    if (!d) {
        return false;
    }
    const plist::Dictionary& enabler = runAdditions().kernelAdd;
    // A user kext counts as replaced when its BundlePath equals the enabler's, whatever its other
    // keys hold.
    if (d->find("BundlePath") && *d->find("BundlePath") == *enabler.find("BundlePath")) {
        return true;
    }
    // A user patch counts as replaced only when both Identifier and Find match one of the run's
    // patches. A patch with the same Identifier but different Find bytes is kept.
    for (const plist::Value& patch : runAdditions().kernelPatches) {
        if (d->find("Identifier") && d->find("Find") &&
            *d->find("Identifier") == *patch.dict()->find("Identifier") &&
            *d->find("Find") == *patch.dict()->find("Find")) {
            return true;
        }
    }
    return false;
}

void requireKept(const plist::Dictionary& user, const plist::Dictionary& merged) {
    // Every top-level section other than Kernel and DeviceProperties must come through the merge
    // unchanged.
    fuzz::require(fuzz::keepsUntouched(user, merged, {"Kernel", "DeviceProperties"}),
                  "the merge keeps the sections it does not touch");
    const plist::Dictionary& kernel = fuzz::dictionaryOr(user, "Kernel");
    const plist::Dictionary& mergedKernel = fuzz::dictionaryOr(merged, "Kernel");
    // Inside Kernel, only the Add and Patch lists may differ.
    fuzz::require(fuzz::keepsUntouched(kernel, mergedKernel, {"Add", "Patch"}),
                  "the merge keeps Kernel's other keys");
    // Entries the run replaces are left out of the order check; every other user entry must keep
    // its relative order in the merged list.
    const auto kept = [](const plist::Value& entry) { return !replacedByRun(entry); };
    for (const char* list : {"Add", "Patch"}) {
        fuzz::require(fuzz::keepsInOrder(fuzz::arrayOr(kernel, list),
                                         fuzz::arrayOr(mergedKernel, list), kept),
                      "the merge keeps the user's kexts and patches in order");
    }
    const plist::Dictionary& properties = fuzz::dictionaryOr(user, "DeviceProperties");
    const plist::Dictionary& mergedProperties = fuzz::dictionaryOr(merged, "DeviceProperties");
    fuzz::require(fuzz::keepsUntouched(properties, mergedProperties, {"Add"}),
                  "the merge keeps DeviceProperties' other keys");
    // Each device path the user had must survive. A dictionary device may differ only in
    // layout-id, and any other value must be equal.
    const plist::Dictionary& mergedDevices = fuzz::dictionaryOr(mergedProperties, "Add");
    for (const auto& [path, device] : fuzz::dictionaryOr(properties, "Add")) {
        const plist::Value* after = mergedDevices.find(path);
        fuzz::require(after != nullptr, "the merge keeps every device of DeviceProperties");
        fuzz::require(device.dict()
                          ? after->dict() &&
                                fuzz::keepsUntouched(*device.dict(), *after->dict(), {"layout-id"})
                          : fuzz::sameValue(*after, device),
                      "the merge keeps each device's properties but its layout-id");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto user = fuzz::userFile(data, size);
    // Inputs that do not read as a user file are skipped without checking anything.
    if (!user) {
        return 0;
    }
    (void)opencore::checkConfig(user->root, opencore::CheckContext{{0x10EC0269}});
    const auto merged = opencore::mergeOpenCoreConfig(*user, runAdditions());
    // A refused merge passes only when `mergeRefusal` can name what it refused.
    if (!merged) {
        fuzz::require(opencore::mergeRefusal(user->root, runAdditions().devicePath).has_value(),
                      "a refused merge names the section");
        return 0;
    }
    requireKept(user->root, merged->file.root);
    fuzz::requireWritable(merged->file);
    // Merging the merged file again must succeed and yield the same root, so the merge is
    // idempotent.
    const auto again = opencore::mergeOpenCoreConfig(merged->file, runAdditions());
    fuzz::require(again.ok() && fuzz::sameValue(plist::Value(again->file.root),
                                                plist::Value(merged->file.root)),
                  "merging the same additions again changes nothing");
    return 0;
}
