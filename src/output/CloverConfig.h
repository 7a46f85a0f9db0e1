#pragma once

#include <cstdint>

#include "plist/Value.h"

// The boot loader's configuration: the driver's binary patches under
// "KernelAndKextPatches" → "KextsToPatch" and the audio layout under "Devices" → "Audio".
namespace qv::output {

// The boot-loader form of an engine-form patch list: for each record, in order, "Name"
// "AppleHDA", "Find" and "Replace" as the bytes their hex texts denote, and its "Comment".
plist::Array bootLoaderPatches(const plist::Array& enginePatches);

// Replaces the driver's entries of "KextsToPatch" with patches, appended after the entries of
// other kexts (kept in their order). Sections of the wrong type are replaced by empty ones.
void mergeKextPatches(plist::Dictionary& config, const plist::Array& patches);

// Sets "Devices" → "Audio" → "Inject" to the layout as decimal text, keeping the other keys of
// both sections; sections of the wrong type are replaced by empty ones.
void setAudioInject(plist::Dictionary& config, std::int64_t layout);

}  // namespace qv::output
