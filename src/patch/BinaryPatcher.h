#pragma once

#include <filesystem>
#include <optional>

#include "platform/Console.h"
#include "plist/Value.h"

// Find-and-replace patching of a driver executable with a patch list. A patch record is a
// dictionary with "Find" and "Replace" (hex text, lower case, two digits per byte, equally
// long), an optional "Comment" logged before the patch is applied and an optional
// "Occurrences" (the expected match count, only shown). Every step and refusal goes to the
// console; nothing is written to disk.
namespace qv::patch {

// The patched copy of binary (same length), or nullopt when no patch is valid, nothing
// matched or the result cannot be turned back into bytes.
std::optional<plist::Data> patchBinary(const plist::Data& binary, const plist::Array& patterns,
                                       Console& console);
// The same, patching the given buffer itself instead of a copy.
std::optional<plist::Data> patchBinary(plist::Data&& binary, const plist::Array& patterns,
                                       Console& console);

// Patches the executable of the bundle at path (or path itself when it is a plain file).
std::optional<plist::Data> patchKextAtPath(const std::filesystem::path& path,
                                           const plist::Array* patterns, Console& console);

}  // namespace qv::patch
