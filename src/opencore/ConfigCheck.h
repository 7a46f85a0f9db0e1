#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "plist/Value.h"

// Checks of a user's boot-loader configuration for what silences a patched audio driver or
// fights its layout. Each finding names the key and says what to change.
namespace qv::opencore {

struct Finding {
    // Which check found it, for scripts: "alcid-boot-argument", "runtime-audio-patcher",
    // "second-layout-id", "unknown-codec-patch", "missing-kext", "inject-other-layout", and the
    // note "inject-no".
    std::string check;
    // The key path of the value found, as "Kernel → Add[3]".
    std::string key;
    // What is wrong and what to change, in a sentence or two.
    std::string message;
    bool operator==(const Finding&) const = default;
};

// A note says when a value matters rather than that it is wrong ("inject-no"): it fails no
// check.
bool isNote(const Finding& finding);

// The finding as one line for the console: key, then message.
std::string findingLine(const Finding& finding);

struct CheckContext {
    // The codec IDs a Find of an audio-driver patch may hold (knownCodecIds in output/).
    std::vector<std::uint32_t> knownCodecIds = {};
    // The folder the configuration is in; its "Kexts" folder, when there is one, must hold the
    // kexts Kernel → Add loads (OpenCore); its "kexts" folders must not hold the runtime audio
    // patcher (Clover).
    std::optional<std::filesystem::path> configFolder = {};
    // The layout the configuration should give (Clover's Devices → Audio → Inject); without it
    // Inject is not checked.
    std::optional<std::int64_t> expectedLayout = {};
    // In a run, the controller the run gives its layout: the merge leaves it one layout-id, so a
    // second one is not a finding.
    std::optional<std::string> runDevicePath = {};
    // In a run, Clover's configuration is the copy the run merges into, whose AppleHDA entries of
    // KextsToPatch and whose Inject the merge replaces (and says so): they are not findings.
    bool mergedByRun = false;
    // The configuration is set up for the AppleALC route (onAppleAlcRoute): AppleALC gives the
    // layout, so loading it is no finding, and its kext is checked as any other.
    bool appleAlcRoute = false;
};

// Whether the configuration is set up for the AppleALC route, where the unmodified audio driver
// gets its layout from AppleALC: it loads Lilu and AppleALC (or AppleALCU), and nothing of a
// patch run, neither the enabler DUVIdovezi.kext nor a codec-ID patch of the audio driver (whose
// Find holds a known codec ID). OpenCore's loads are its enabled Kernel → Add entries and its
// enabled Kernel → Patch entries; Clover's are the kexts in its kexts folders beside the
// configuration (so without a configFolder a Clover configuration is never on the route) and
// its KextsToPatch entries not Disabled.
bool onAppleAlcRoute(const plist::Dictionary& config, const CheckContext& context);

// An OpenCore configuration's findings, in this order:
// - "alcid=" in NVRAM → Add → 7C436110-AB2A-4BBB-A880-FE41995C9F82 → boot-args (it wins over
//   the layout-id);
// - each enabled Kernel → Add entry of the runtime audio patcher (AppleALC.kext, AppleALCU.kext),
//   but on the AppleALC route;
// - each controller given a layout-id by more than one DeviceProperties → Add entry (its path in
//   several spellings), but the run's;
// - each enabled Kernel → Patch entry for com.apple.driver.AppleHDA whose Find holds no known
//   codec ID (four bytes, least significant first, as a run writes it);
// - each enabled Kernel → Add entry whose kext is not in the Kexts folder beside the
//   configuration, when that folder exists (the runtime patcher apart, named once above, but on
//   the AppleALC route).
std::vector<Finding> checkOpenCoreConfig(const plist::Dictionary& config,
                                         const CheckContext& context);

// A Clover configuration's findings: "alcid=" in Boot → Arguments, the runtime audio patcher in
// the kexts folders beside the configuration ("Other" and the version folders) but on the
// AppleALC route; unless the run
// merges into it, each KernelAndKextPatches → KextsToPatch entry for AppleHDA not Disabled whose
// Find holds no known codec ID (as for OpenCore's Kernel → Patch), and Devices → Audio → Inject:
// "No" a note on where the layout must then come from, another layout than the expected one
// (only when one is expected) a finding.
std::vector<Finding> checkCloverConfig(const plist::Dictionary& config,
                                       const CheckContext& context);

// The findings of the configuration's boot loader (told by configKind); none for a
// configuration of neither.
std::vector<Finding> checkConfig(const plist::Dictionary& config, const CheckContext& context);

}  // namespace qv::opencore
