#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "plist/Codec.h"
#include "plist/Value.h"

// The boot loader's configuration: the driver's binary patches under
// "KernelAndKextPatches" → "KextsToPatch" and the audio layout under "Devices" → "Audio".
namespace qv::output {

// The boot-loader form of an engine-form patch list: for each record, in order, "Name"
// "AppleHDA", "Find" and "Replace" as the bytes their hex texts denote, and its "Comment".
plist::Array bootLoaderPatches(const plist::Array& enginePatches);

// The user's Clover configuration with a run's patches and layout, in the format of the user's
// file (a binary file holds text an XML one cannot); the user's driver entries it removed
// (mergeKextPatches) and the "Inject" it replaced (setAudioInject), to be named.
struct MergedCloverConfig {
    plist::DictionaryFile file;
    plist::Array removedPatches;
    std::optional<std::string> replacedInject;
};

// What the run writes: patches merged into user's configuration (an empty XML one when the user
// gave none) and, when there is one, the layout set. Refused, with the user's configuration
// unchanged and the key named, when "KernelAndKextPatches" or "Devices" and "Devices" → "Audio"
// (with a layout) is not a dictionary or "KernelAndKextPatches" → "KextsToPatch" not an array.
Result<MergedCloverConfig> mergeCloverConfig(const plist::DictionaryFile& user,
                                             const plist::Array& patches,
                                             std::optional<std::int64_t> layout);

// The refusal naming the first section a run cannot write into (see mergeCloverConfig; the
// layout's sections only when it sets one); nothing when it can.
std::optional<std::string> cloverMergeRefusal(const plist::Dictionary& config, bool setsLayout);

// Replaces the driver's entries of "KextsToPatch" with patches, appended after the entries of
// other kexts (kept in their order). Sections of the wrong type are replaced by empty ones
// (mergeCloverConfig refuses such a configuration first).
// Answers the driver entries it removed that are not among patches, in their order.
plist::Array mergeKextPatches(plist::Dictionary& config, const plist::Array& patches);

// Sets "Devices" → "Audio" → "Inject" to the layout as decimal text, keeping the other keys of
// both sections; sections of the wrong type are replaced by empty ones (mergeCloverConfig
// refuses such a configuration first). Answers the value it replaced, as opencore::valueText
// names it, when it named another layout or none.
std::optional<std::string> setAudioInject(plist::Dictionary& config, std::int64_t layout);

// The yellow line naming a removed "KextsToPatch" entry of the user's configuration: by its
// "Comment", or by its "Find" and "Replace" bytes in hex when it has none.
std::string replacedPatchLine(const plist::Value& entry);
// The yellow line naming a replaced "Devices" → "Audio" → "Inject" by its old value.
std::string replacedInjectLine(const std::string& old, std::int64_t layout);

// What the merge changed in the user's configuration, one text per change as the summary and
// README.txt list them: each driver entry removed, and the "Inject" replaced by layout.
std::vector<std::string> cloverChanges(const MergedCloverConfig& merged, std::int64_t layout);

}  // namespace qv::output
