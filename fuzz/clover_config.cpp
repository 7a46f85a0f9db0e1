/*
 * Reads the input as a user's Clover configuration, keeping its XML or binary format. It runs the
 * config check for crashes only and merges the run's patch list for layout 11 into it. A refused
 * merge has to come with a reason from cloverMergeRefusal. A merge that succeeds is checked for
 * the entries it keeps and for a clean write-back, and is then merged again to show the result no
 * longer changes. The run's patches are built once and shared by the driver-entry test, both
 * merges and the checks.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "KeptEntries.h"
#include "Require.h"
#include "opencore/ConfigCheck.h"
#include "output/CloverConfig.h"

// A user's Clover configuration through `quorvane config check` and a run's merge: every
// entry of KextsToPatch is kept in order, replaced by the run's own or named as removed; every
// other key stays; the merged file reads back as it is, and merging again changes nothing.
namespace {

using namespace qv;

// The check context and both merges use this one layout, so the second merge sees exactly the
// input the first one produced.
constexpr std::int64_t kLayout = 11;

const plist::Array& runPatches() {
    // Built once per process. isDriverEntry reads Name from the first element, so
    // bootLoaderPatches has to return a dictionary with a Name there.
    static const plist::Array patches = output::bootLoaderPatches(plist::Array{plist::Dictionary{
        {"Find", "6902ec10"}, {"Replace", "8508ec10"}, {"Comment", "ALC269 as ALC885"}}});
    return patches;
}

// An entry counts as the driver's when it is a dictionary whose Name equals the run's first
// patch's Name. The merge may replace or drop such entries, so the order check skips them.
bool isDriverEntry(const plist::Value& entry) {
    return entry.dict() && entry.dict()->find("Name") &&
           *entry.dict()->find("Name") == *runPatches().front().dict()->find("Name");
}

void requireKept(const plist::Dictionary& user, const output::MergedCloverConfig& merged) {
    const plist::Dictionary& root = merged.file.root;
    // At the root, only the two sections the merge writes into are excluded. Inside those
    // sections, only the single key the merge changes is excluded at each level.
    fuzz::require(fuzz::keepsUntouched(user, root, {"KernelAndKextPatches", "Devices"}),
                  "the merge keeps the sections it does not touch");
    const plist::Dictionary& patches = fuzz::dictionaryOr(user, "KernelAndKextPatches");
    const plist::Dictionary& mergedPatches = fuzz::dictionaryOr(root, "KernelAndKextPatches");
    fuzz::require(fuzz::keepsUntouched(patches, mergedPatches, {"KextsToPatch"}),
                  "the merge keeps KernelAndKextPatches' other keys");
    const plist::Array& kexts = fuzz::arrayOr(patches, "KextsToPatch");
    fuzz::require(fuzz::keepsInOrder(kexts, fuzz::arrayOr(mergedPatches, "KextsToPatch"),
                                     [](const plist::Value& e) { return !isDriverEntry(e); }),
                  "the merge keeps the other kexts' patches in order");
    // Each driver entry the user had must either be equal to one of the run's patches or be listed
    // in removedPatches.
    for (const plist::Value& entry : kexts) {
        if (isDriverEntry(entry)) {
            const auto among = [&](const plist::Array& list) {
                return std::find(list.begin(), list.end(), entry) != list.end();
            };
            fuzz::require(among(runPatches()) || among(merged.removedPatches),
                          "a driver patch the merge drops is named");
        }
    }
    const plist::Dictionary& devices = fuzz::dictionaryOr(user, "Devices");
    const plist::Dictionary& mergedDevices = fuzz::dictionaryOr(root, "Devices");
    fuzz::require(fuzz::keepsUntouched(devices, mergedDevices, {"Audio"}),
                  "the merge keeps Devices' other keys");
    fuzz::require(fuzz::keepsUntouched(fuzz::dictionaryOr(devices, "Audio"),
                                       fuzz::dictionaryOr(mergedDevices, "Audio"), {"Inject"}),
                  "the merge keeps Audio's other keys");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto user = fuzz::userFile(data, size);
    if (!user) {
        return 0;
    }
    opencore::CheckContext context{{0x10EC0269}};
    context.expectedLayout = kLayout;
    (void)opencore::checkConfig(user->root, context);
    const auto merged = output::mergeCloverConfig(*user, runPatches(), kLayout);
    if (!merged) {
        fuzz::require(output::cloverMergeRefusal(user->root, true).has_value(),
                      "a refused merge names the section");
        return 0;
    }
    requireKept(user->root, *merged);
    fuzz::requireWritable(merged->file);
    // The second merge starts from the first merge's output. The comparison uses sameValue, so NaN
    // reals count as unchanged.
    const auto again = output::mergeCloverConfig(merged->file, runPatches(), kLayout);
    fuzz::require(again.ok() && fuzz::sameValue(plist::Value(again->file.root),
                                                plist::Value(merged->file.root)),
                  "merging the same patches again changes nothing");
    return 0;
}
