/*
 * Turns codec lists into the report text and picks the codec ID to propose. hardwareReport wraps
 * each CodecList entry, in the list's order, as a ReportedCodec with no extra lines and passes
 * them to reportedCodecsReport. That function writes a heading, then one block per codec through
 * describe, and records the first non-modem codec whose bare ID passes isProposableCodec. Keys and
 * IDs are normalized by bareHex, and displayForm adds a colon after the vendor half for display.
 */
#include "hardware/HardwareReport.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace qv::hardware {

namespace {

// Vendor prefixes are compared against the lower-case bare codec ID, so they must stay lower-case
// and four digits long.
constexpr std::array<std::string_view, 6> kNeverProposedVendors{"10de", "1002", "8086",
                                                                "1095", "1106", "17e8"};

// Lower case, every "0x" removed: "0x10EC0892" becomes "10ec0892".
std::string bareHex(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string bare;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        // On "0x", the extra increment and the loop's increment skip both characters: "0x10EC0892"
        // becomes "10ec0892".
        if (lower.compare(i, 2, "0x") == 0) {
            ++i;
        } else {
            bare += lower[i];
        }
    }
    return bare;
}

// "10ec0892" becomes "10ec:0892".
std::string displayForm(std::string bare) {
    // Strings shorter than four characters are returned unchanged.
    if (bare.size() >= 4) {
        bare.insert(4, ":");
    }
    return bare;
}

// The lines of one codec, after the report's heading.
std::string describe(const std::string& key, const CodecRecord& record) {
    const std::string codec = displayForm(bareHex(key));
    const std::string controller = displayForm(bareHex(record.device));
    const std::string subsystem = displayForm(bareHex(record.subdevice));
    const std::string modem = record.modem ? "\n- A modem (no audio function group)" : "";
    // A record with a revision gets the Rev. part and its own driver, defaulting to AppleHDA.kext.
    // A record without one is labelled VoodooHDA.
    if (record.revisionid) {
        return "- " + record.model + " (" + codec + ") Rev.(" + bareHex(*record.revisionid) + ")" +
               modem + "\n- Controller " + controller + " (sub-ven:" + subsystem +
               ")\n- Driver: " + record.driver.value_or("AppleHDA.kext");
    }
    return "- " + record.model + " (" + codec + ")" + modem + "\n- Controller " + controller +
           " (sub-ven:" + subsystem + ")\n- Driver: VoodooHDA";
}

}  // namespace

std::string codecIdText(std::string_view key) {
    return bareHex(key);
}

bool isProposableCodec(std::string_view codecId) {
    return std::none_of(kNeverProposedVendors.begin(), kNeverProposedVendors.end(),
                        [&](std::string_view prefix) { return codecId.starts_with(prefix); });
}

std::string linuxNoCodecsHint(const std::filesystem::path& sysfsRoot) {
    return "On Linux: check that the snd_hda_intel driver is loaded (lsmod | grep snd_hda); "
           "codecs are read from " +
           (sysfsRoot / "class/sound").string() + "/hwC*D*/vendor_id.";
}

HardwareReport hardwareReport(const CodecList& codecs) {
    std::vector<ReportedCodec> reported;
    for (const auto& [key, record] : codecs) {
        reported.push_back({key, record, {}});
    }
    return reportedCodecsReport(reported);
}

HardwareReport reportedCodecsReport(const std::vector<ReportedCodec>& codecs) {
    if (codecs.empty()) {
        // An empty list gives the fixed no-codecs text and no proposal.
        return {kNoCodecsText, std::nullopt};
    }
    HardwareReport report{"Hardware info:", std::nullopt};
    bool first = true;
    for (const ReportedCodec& codec : codecs) {
        const std::string codecId = bareHex(codec.key);
        // Only the first qualifying codec becomes the proposal; later ones are still described.
        if (!report.proposal && !codec.record.modem && isProposableCodec(codecId)) {
            report.proposal = codecId;
        }
        // The first block starts on the line after the heading, and every later block follows an
        // empty line.
        report.text += (first ? "\n" : "\n\n") + describe(codec.key, codec.record);
        for (const std::string& line : codec.moreLines) {
            report.text += "\n" + line;
        }
        first = false;
    }
    return report;
}

}  // namespace qv::hardware
