#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/Result.h"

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
    int layoutCount = 12;
    std::uint32_t seed = 1;
    // Resources compressed (".xml.zlib") or plain; by default as the version requires.
    enum class Resources { ByVersion, Plain, Compressed } resources = Resources::ByVersion;
};

// Realistic: an ~8 MB executable and ~150 layout files.
BundleOptions realisticOptions();

// Writes the bundle at path (which must not exist yet; its name is normally AppleHDA.kext).
Status writeBundle(const std::filesystem::path& path, const BundleOptions& options);

}  // namespace qv::sample
