#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plist/Value.h"

// The entries of an OpenCore configuration a run writes, each with every field OpenCore checks
// and the type it expects.
namespace qv::opencore {

inline constexpr const char* kDriverIdentifier = "com.apple.driver.AppleHDA";
inline constexpr const char* kEnablerBundle = "DUVIdovezi.kext";

// OpenCore refuses a comment with a character outside printable ASCII: each such character
// (each byte of a multi-byte one) becomes '?'.
std::string printableAscii(std::string_view text);

// One Kernel → Patch entry for the audio driver: every occurrence of find replaced, in any
// kernel, with no mask.
plist::Dictionary kernelPatch(const plist::Data& find, const plist::Data& replace,
                              std::string_view comment);

// The Kernel → Patch entries of a boot-loader patch list ("Find", "Replace" bytes and
// "Comment" per record), each comment followed by the driver version it was made for.
plist::Array kernelPatches(const plist::Array& bootLoaderPatches, std::string_view driverVersion);

// The Kernel → Add entry of the enabler kext, which carries no code.
plist::Dictionary enablerKernelAdd();

// Whether find holds one of the known codec IDs (four bytes, least significant first), as the
// Find of a run's codec-ID patch of the audio driver does.
bool holdsKnownCodecId(const plist::Data& find, const std::vector<std::uint32_t>& known);

// The kext's own name in a BundlePath: its last component ("Lilu.kext" of
// "Sub/Lilu.kext").
std::string kextName(std::string_view bundlePath);

}  // namespace qv::opencore
