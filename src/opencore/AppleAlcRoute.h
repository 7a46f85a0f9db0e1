#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "opencore/ConfigMends.h"
#include "platform/Result.h"
#include "plist/Value.h"

// A boot-loader configuration for the AppleALC route: the unmodified audio driver gets its
// layout from AppleALC, a Lilu plug-in, selected by the controller's "layout-id". The changes
// are made in a copy; only the values concerned change, entries keep their order (but for Lilu,
// which must load before AppleALC).
namespace qv::opencore {

struct AppleAlcRequest {
    // The layout id, 1 or more.
    std::int64_t layout = 0;
    // The HD Audio controller's device path for a configuration that gives no controller a
    // layout-id: the one a patch run would choose.
    std::string devicePath;
    // The codec IDs the Find of a run's codec-ID patch of the audio driver holds (knownCodecIds
    // in output/).
    std::vector<std::uint32_t> knownCodecIds;
    // The folder the configuration is in, when known: an EFI/OC folder's Kexts is checked for
    // the kexts the route loads.
    std::optional<std::filesystem::path> configFolder = {};
};

struct AppleAlcConfig {
    plist::Dictionary config;
    // The controller given the layout-id, and whether the configuration already gave it one.
    std::string devicePath;
    bool devicePathFromConfig = false;
    // Each value changed, moved or made, in the order made: key, old and new value.
    std::vector<Mend> changes;
    // What the route needs that the configuration cannot be given here (a kext to add), one
    // sentence each, for a yellow line.
    std::vector<std::string> userSteps;
    // What may still fight the layout that the copy leaves as it is (appleAlcNotes), one
    // sentence each, for a yellow line.
    std::vector<std::string> notes;
};

// An OpenCore configuration for the route:
// - DeviceProperties → Add: the controller that already has a layout-id (else an
//   alc-layout-id, which AppleALC reads first), else the one at request.devicePath, gets
//   "layout-id" (4 bytes, least significant first); the controller's other entries lose theirs
//   (mergeControllerLayoutId), and each alc-layout-id of the controller gets the layout too;
// - "alcid=" leaves NVRAM → Add → 7C436110-AB2A-4BBB-A880-FE41995C9F82 → boot-args;
// - Kernel → Add: Lilu.kext and AppleALC.kext enabled (the first enabled entry of each, else
//   the first), Lilu moved to just before AppleALC when it comes after it; each one missing is a
//   user step;
// - the other route switched off: each enabled DUVIdovezi.kext of Kernel → Add, and each enabled
//   Kernel → Patch entry of com.apple.driver.AppleHDA whose Find holds a known codec ID (a run's
//   codec-ID patch), get Enabled false.
// The notes say what the copy leaves that may still fight the layout (appleAlcNotes).
// Refused, naming the key, when a section it writes into is of another type than OpenCore reads
// (mergeRefusal).
Result<AppleAlcConfig> openCoreAppleAlcConfig(const plist::Dictionary& config,
                                              const AppleAlcRequest& request);

// A Clover configuration for the route, in Clover's keys:
// - Devices → Properties: the layout-id and alc-layout-id as in OpenCore's DeviceProperties →
//   Add; each layout Devices → Arbitrary gives a device becomes the layout
//   (setArbitraryLayoutIds);
// - Devices → Audio → Inject "No" (a string), so that Clover gives no layout of its own;
// - "alcid=" leaves Boot → Arguments;
// - each KernelAndKextPatches → KextsToPatch entry of AppleHDA whose Find holds a known codec ID
//   and that is not Disabled gets Disabled true.
// Clover loads the kexts of its folders, which its configuration does not list: a user step says
// which kexts go there and which do not. Refused, naming the key, when Devices, Devices → Audio,
// Devices → Properties, the controller's entry there, KernelAndKextPatches or KextsToPatch is of
// another type than Clover reads.
Result<AppleAlcConfig> cloverAppleAlcConfig(const plist::Dictionary& config,
                                            const AppleAlcRequest& request);

// The route in the configuration's boot loader's keys (configKind); refused for a configuration
// of neither.
Result<AppleAlcConfig> appleAlcConfig(const plist::Dictionary& config,
                                      const AppleAlcRequest& request);

}  // namespace qv::opencore
