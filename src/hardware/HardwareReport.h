#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// One codec of a report, with lines that follow its own ("- Address 1 (card 0)").
struct ReportedCodec {
    std::string key;
    CodecRecord record;
    std::vector<std::string> moreLines;
};

// The report of codecs in the list's order, each once, two of one codec ID as two; the proposal
// is the first of them a run can be for.
HardwareReport reportedCodecsReport(const std::vector<ReportedCodec>& codecs);

// The text form of a codec ID's key: "0x10EC0892" becomes "10ec0892".
std::string codecIdText(std::string_view key);

// Whether a codec (text form, "10ec0892") is one a run can be for: its vendor is not one of the
// graphics, chipset and HDMI vendors.
bool isProposableCodec(std::string_view codecId);

}  // namespace qv::hardware
