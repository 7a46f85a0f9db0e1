#pragma once

#include <optional>
#include <string>
#include <vector>

#include "opencore/Additions.h"
#include "platform/Result.h"
#include "plist/Codec.h"
#include "plist/Value.h"

// Merging a run's additions into an OpenCore configuration. Everything else the configuration
// holds stays as it is, in its order, comment keys ("#...") included, so merging the same
// additions into the result again gives the same configuration.
namespace qv::opencore {

// The user's configuration with a run's additions merged in, in the format of the user's file
// (a binary file holds text an XML one cannot), and one description per entry replaced.
struct MergedConfig {
    plist::DictionaryFile file;
    std::vector<std::string> replaced;
};

// What the run writes for additions, merged into user's configuration (an empty XML one when
// the user gave none): see mergeAdditions. Refused, with the user's configuration unchanged, when
// a section the additions go into holds a value of another type (mergeRefusal).
Result<MergedConfig> mergeOpenCoreConfig(const plist::DictionaryFile& user,
                                         const Additions& additions);

// The refusal naming the first section the additions cannot go into because it holds a value of
// another type than OpenCore reads there: Kernel (a dictionary), Kernel → Add and Kernel → Patch
// (arrays), DeviceProperties and DeviceProperties → Add (dictionaries), and the controller's
// entry there (a dictionary). Nothing when every one is missing or of its type.
std::optional<std::string> mergeRefusal(const plist::Dictionary& config,
                                        const std::string& devicePath);

// Adds in place, in place of what they replace:
// - Kernel → Patch: each patch replaces the entries with its Identifier and Find (the patches
//   of one Identifier and Find go where the first such entry was; later ones go); patches that
//   replace nothing are appended.
// - Kernel → Add: the enabler's entry replaces the entries with its BundlePath, or is
//   appended.
// - DeviceProperties → Add: the controller's first entry (its path spelled in any letter case,
//   with any leading zeros) gets the "layout-id", keeping its other properties; a new entry
//   when there is none. Other entries of the same controller lose their "layout-id", so that it
//   has one.
// Sections that are missing are made; a section of the wrong type is replaced by an empty one
// (mergeOpenCoreConfig refuses such a configuration first).
// Answers one description per entry or section replaced, in the order met.
std::vector<std::string> mergeAdditions(plist::Dictionary& config, const Additions& additions);

// Gives the controller at devicePath the layout in devices, a dictionary from device path to
// properties (OpenCore's DeviceProperties → Add, Clover's Devices → Properties, named section in
// the descriptions): its first entry (see mergeAdditions) gets the "layout-id", made when there
// is none, and the controller's other entries lose theirs. Answers one description per entry or
// value replaced.
std::vector<std::string> mergeControllerLayoutId(plist::Dictionary& devices,
                                                 const std::string& section,
                                                 const std::string& devicePath,
                                                 const plist::Data& layoutId);

// The first well-formed device path of DeviceProperties → Add whose properties hold a
// "layout-id": the audio controller the configuration already gives a layout.
std::optional<std::string> layoutIdDevicePath(const plist::Dictionary& config);
// The same in devices, a dictionary from device path to properties.
std::optional<std::string> firstLayoutIdPath(const plist::Dictionary& devices);

}  // namespace qv::opencore
