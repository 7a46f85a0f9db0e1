#pragma once

#include <filesystem>
#include <optional>

#include "hardware/CodecRecord.h"

class Getcodecid {
  public:
    // The codecs of the machine: those of the VoodooHDA dump (when one is named), then those
    // of the kernel's HDA driver under the sysfs root, which replace a VoodooHDA record of the
    // same codec. Possibly empty.
    static qv::hardware::CodecList getCodecIdList(
        const std::filesystem::path& sysfsRoot,
        const std::optional<std::filesystem::path>& voodooDump);
};
