#include "opencore/Entries.h"

namespace qv::opencore {

std::string printableAscii(std::string_view text) {
    std::string ascii(text);
    for (char& c : ascii) {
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
        if (!find || !replace) {
            continue;
        }
        const std::string* comment = r->string("Comment");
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

}  // namespace qv::opencore
