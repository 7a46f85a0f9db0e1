#pragma once

#include <filesystem>
#include <string_view>

#include "codec/CodecGraph.h"
#include "hardware/BoardIdentity.h"

namespace qv::codec {

// The machine a dump was taken on: an alsa-info report's DMI lines ("!!DMI Information":
// Manufacturer, Product Name, Board Vendor, Board Name), and the board maker's PCI vendor ID
// from the codec's Subsystem Id. A bare codec dump gives the subsystem's vendor alone.
hardware::BoardIdentity dumpBoard(std::string_view text, const Codec& codec);

// The machine of the dump read from `file`: the names of its text (dumpBoard); where it names
// none and the file is one of the kernel's codec files on this machine (under
// <procRoot>/asound), this machine's DMI names from the sysfs tree, the dump's subsystem vendor
// kept.
hardware::BoardIdentity dumpFileBoard(const std::filesystem::path& file, std::string_view text,
                                      const Codec& codec, const std::filesystem::path& procRoot,
                                      const std::filesystem::path& sysfsRoot);

}  // namespace qv::codec
