/*
 * Builds the Kernel → Add and Kernel → Patch entries a run writes, and reads a few facts back from
 * such entries. kernelPatches turns each usable record of a boot-loader patch list into a
 * kernelPatch, whose comment passes through printableAscii. holdsKnownCodecId and kextName inspect
 * existing entries' Find bytes and BundlePath.
 */
#include "opencore/Entries.h"

#include <algorithm>

namespace qv::opencore {

std::string printableAscii(std::string_view text) {
    std::string ascii(text);
    for (char& c : ascii) {
        // With a signed char, bytes from 0x80 up are negative and caught by the first test; with
        // an unsigned char, the second test catches them. 0x7F is replaced as well.
        if (c < 0x20 || c > 0x7E) {
            c = '?';
        }
    }
    return ascii;
}

plist::Dictionary kernelPatch(const plist::Data& find, const plist::Data& replace,
                              std::string_view comment) {
    return {{"Arch", "Any"},
            {"Base", ""},
            {"Comment", printableAscii(comment)},
            {"Count", 0},
            {"Enabled", true},
            {"Find", find},
            {"Identifier", kDriverIdentifier},
            {"Limit", 0},
            {"Mask", plist::Data{}},
            {"MaxKernel", ""},
            {"MinKernel", ""},
            {"Replace", replace},
            {"ReplaceMask", plist::Data{}},
            {"Skip", 0}};
}

plist::Array kernelPatches(const plist::Array& bootLoaderPatches, std::string_view driverVersion) {
    plist::Array entries;
    for (const plist::Value& record : bootLoaderPatches) {
        const plist::Dictionary* r = record.dict();
        const plist::Data* find = r ? r->data("Find") : nullptr;
        const plist::Data* replace = r ? r->data("Replace") : nullptr;
        // A record that is not a dictionary, or lacks Find or Replace bytes, is skipped silently
        // rather than refused.
        if (!find || !replace) {
            continue;
        }
        const std::string* comment = r->string("Comment");
        // For example, a record commented "Codec fix" gets "Codec fix (AppleHDA ", then
        // driverVersion, then ")".
        const std::string what = comment ? *comment : "AppleHDA patch";
        entries.emplace_back(
            kernelPatch(*find, *replace, what + " (AppleHDA " + std::string(driverVersion) + ")"));
    }
    return entries;
}

plist::Dictionary enablerKernelAdd() {
    return {{"Arch", "Any"},
            {"BundlePath", kEnablerBundle},
            {"Comment", "Audio layout-id for AppleHDA (Quorvane enabler)"},
            {"Enabled", true},
            {"ExecutablePath", ""},
            {"MaxKernel", ""},
            {"MinKernel", ""},
            {"PlistPath", "Contents/Info.plist"}};
}

bool holdsKnownCodecId(const plist::Data& find, const std::vector<std::uint32_t>& known) {
    // Every byte offset is tried, so an ID counts even when it is unaligned, and data shorter than
    // four bytes holds none. For example, bytes 01 02 03 04 read as 0x04030201.
    for (std::size_t i = 0; i + 4 <= find.size(); ++i) {
        const std::uint32_t id = std::uint32_t{find[i]} | std::uint32_t{find[i + 1]} << 8 |
                                 std::uint32_t{find[i + 2]} << 16 |
                                 std::uint32_t{find[i + 3]} << 24;
        if (std::find(known.begin(), known.end(), id) != known.end()) {
            return true;
        }
    }
    return false;
}

std::string kextName(std::string_view bundlePath) {
    const auto slash = bundlePath.find_last_of('/');
    // A path ending in a slash gives an empty name.
    return std::string(slash == std::string_view::npos ? bundlePath : bundlePath.substr(slash + 1));
}

}  // namespace qv::opencore
