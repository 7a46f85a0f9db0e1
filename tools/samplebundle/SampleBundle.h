#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "plist/Value.h"

// Writes a sample AppleHDA.kext for tests, the demo and the benchmarks: an Info.plist with the
// chosen versions, an executable holding the codec IDs of the version's range list
// little-endian at the version's expected count plus decoys at odd offsets, layout and
// platform resources plain or zlib-compressed as the version requires, the hardware-config
// plug-in with its personality, and one symbolic link. Deterministic for a given seed.
namespace qv::sample {

struct BundleOptions {
    std::string shortVersion = "2.4.1";
    std::string bundleVersion = "2.4.1fc1";
    std::size_t executableSize = 256 * 1024;
    // Layout files; layouts 3, 5, 7 and 9 are always among them, so there are at least four.
    int layoutCount = 12;
    std::uint32_t seed = 1;
    // Resources compressed (".xml.zlib") or plain; by default as the version requires.
    enum class Resources { ByVersion, Plain, Compressed } resources = Resources::ByVersion;
};

// Realistic: an ~8 MB executable and ~150 layout files.
BundleOptions realisticOptions();

// Writes the bundle at path (which must not exist yet; its name is normally AppleHDA.kext).
Status writeBundle(const std::filesystem::path& path, const BundleOptions& options);

// ---- what the bundle holds, for tests that compare byte by byte ----

// A codec ID seen in the hex text of the executable (two lower-case digits per byte, in file
// order). An even digit offset is a byte-aligned little-endian constant at byte
// digitOffset / 2; an odd one straddles bytes.
struct CodecIdPlacement {
    std::uint32_t codecId = 0;
    std::size_t digitOffset = 0;
    bool operator==(const CodecIdPlacement&) const = default;
};

struct SampleExecutable {
    plist::Data bytes;
    // Byte-aligned copies: every ID of the range list, `expected` times each.
    std::vector<CodecIdPlacement> planted;
    // One copy of every ID of the range list at an odd digit offset.
    std::vector<CodecIdPlacement> decoys;
};

// The executable that writeBundle writes for these options (same seed, same bytes).
Result<SampleExecutable> makeExecutable(const BundleOptions& options);

// The codec IDs of the range list that the short version selects (none for an unknown version).
std::vector<std::uint32_t> rangeListIds(const std::string& shortVersion);

// Every place, at any digit offset, where one of ids appears in the hex text of bytes, ordered
// by offset.
std::vector<CodecIdPlacement> findCodecIds(const plist::Data& bytes,
                                           const std::vector<std::uint32_t>& ids);

// Changes digits of bytes until ids appear only at the kept placements; the digits of the kept
// placements are never changed. Deterministic for a seed. Fails when a stray copy lies wholly
// within kept digits.
Status removeStrayCodecIds(plist::Data& bytes, const std::vector<std::uint32_t>& ids,
                           const std::vector<CodecIdPlacement>& kept, std::uint32_t seed);

// The layout numbers the bundle has files for, in the order they are written.
std::vector<int> layoutNumbers(const BundleOptions& options);

// Whether the bundle's layout and platform resources are zlib-compressed.
bool compressedResources(const BundleOptions& options);

}  // namespace qv::sample
