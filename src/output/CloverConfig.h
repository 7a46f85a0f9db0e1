#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "plist/Value.h"

// The boot loader's configuration: the driver's binary patches under
// "KernelAndKextPatches" → "KextsToPatch" and the audio layout under "Devices" → "Audio".
namespace qv::output {

// The boot-loader form of an engine-form patch list: for each record, in order, "Name"
// "AppleHDA", "Find" and "Replace" as the bytes their hex texts denote, and its "Comment".
plist::Array bootLoaderPatches(const plist::Array& enginePatches);

// Replaces the driver's entries of "KextsToPatch" with patches, appended after the entries of
// other kexts (kept in their order). Sections of the wrong type are replaced by empty ones.
// Answers the driver entries it removed that are not among patches, in their order.
plist::Array mergeKextPatches(plist::Dictionary& config, const plist::Array& patches);

// Sets "Devices" → "Audio" → "Inject" to the layout as decimal text, keeping the other keys of
// both sections; sections of the wrong type are replaced by empty ones. Answers the value it
// replaced (as text, a number written in decimal) when there was another.
std::optional<std::string> setAudioInject(plist::Dictionary& config, std::int64_t layout);

// The yellow line naming a removed "KextsToPatch" entry of the user's configuration: by its
// "Comment", or by its "Find" and "Replace" bytes in hex when it has none.
std::string replacedPatchLine(const plist::Value& entry);
// The yellow line naming a replaced "Devices" → "Audio" → "Inject".
std::string replacedInjectLine(const std::string& old, std::int64_t layout);

}  // namespace qv::output
