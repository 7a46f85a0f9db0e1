#pragma once

#include <optional>
#include <string>
#include <vector>

#include "opencore/Additions.h"
#include "plist/Value.h"

// Merging a run's additions into an OpenCore configuration. Everything else the configuration
// holds stays as it is, in its order, comment keys ("#...") included, so merging the same
// additions into the result again gives the same configuration.
namespace qv::opencore {

// Adds, in place of what they replace:
// - Kernel → Patch: each patch replaces the entries with its Identifier and Find (the patches
//   of one Identifier and Find go where the first such entry was; later ones go); patches that
//   replace nothing are appended.
// - Kernel → Add: the enabler's entry replaces the entries with its BundlePath, or is
//   appended.
// - DeviceProperties → Add: the device path's entry (its path spelled in any letter case) gets
//   the "layout-id", keeping its other properties; a new entry when there is none.
// Sections that are missing are made; a section of the wrong type is replaced by an empty one.
// Answers one description per entry or section replaced, in the order met.
std::vector<std::string> mergeAdditions(plist::Dictionary& config, const Additions& additions);

// The first well-formed device path of DeviceProperties → Add whose properties hold a
// "layout-id": the audio controller the configuration already gives a layout.
std::optional<std::string> layoutIdDevicePath(const plist::Dictionary& config);

}  // namespace qv::opencore
