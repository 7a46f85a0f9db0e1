#pragma once

#include <string>
#include <vector>

#include "plist/Value.h"

// The changes that let a patched audio driver work in a copy of the user's boot-loader
// configuration: what would otherwise override its layout or patch it again while it loads
// (the findings "alcid-boot-argument", "runtime-audio-patcher" and "second-layout-id" of the
// configuration checks). Only the value concerned changes; entries stay where they are.
namespace qv::opencore {

struct Mend {
    // The key path of the value changed, as "Kernel → Add[3] → Enabled".
    std::string key;
    // The value before and after, as text ("true", "\"-v alcid=1\"", "<01000000>"); no value
    // after for a value removed.
    std::string before;
    std::string after;
    bool operator==(const Mend&) const = default;
};

// The mend as words for the console and README.txt: key, old and new value.
std::string mendText(const Mend& mend);

// Mends an OpenCore configuration in place:
// - each enabled Kernel → Add entry of the runtime audio patcher (AppleALC.kext, AppleALCU.kext)
//   gets Enabled false;
// - the "alcid=" words leave NVRAM → Add → 7C436110-AB2A-4BBB-A880-FE41995C9F82 → boot-args
//   (kept a string or data, as it was);
// - a controller given a layout-id by several DeviceProperties → Add entries (its path spelled
//   in several ways) keeps the first entry's; the others' layout-id goes.
// Answers the changes, in that order.
std::vector<Mend> mendOpenCoreConfig(plist::Dictionary& config);

// Mends a Clover configuration in place: the "alcid=" words leave Boot → Arguments.
std::vector<Mend> mendCloverConfig(plist::Dictionary& config);

}  // namespace qv::opencore
