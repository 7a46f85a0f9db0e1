#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "hardware/CodecRecord.h"

namespace qv::hardware {

inline constexpr const char* kNoCodecsText =
    "No audio codecs found!\nBe sure to have AppleHDA.kext installed";

// What to check on Linux when no codec was found: the kernel's HDA driver and the sysfs folder
// the codecs are read from.
std::string linuxNoCodecsHint(const std::filesystem::path& sysfsRoot);

struct HardwareReport {
    // Describes every codec, each with its controller, in the list's order; codecs after the
    // first follow an empty line.
    std::string text;
    // The text form ("10ec0892") of the first codec that is not a modem and whose vendor is
    // not one of the graphics, chipset and HDMI vendors whose codecs cannot be patched for;
    // nothing when there is none.
    std::optional<std::string> proposal;
};

HardwareReport hardwareReport(const CodecList& codecs);

// Whether a codec (text form, "10ec0892") is one a run can be for: its vendor is not one of the
// graphics, chipset and HDMI vendors.
bool isProposableCodec(std::string_view codecId);

}  // namespace qv::hardware
