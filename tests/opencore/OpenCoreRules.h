/*
 * The check functions each start an empty `Problems` list, run `checkKeysAndTypes` and
 * `checkCommonKextFields`, then add their own value rules. The small readers return an empty
 * string, size 0, -1 or false for a key that is missing or of another type, so a bad field is
 * reported as a problem and nothing is dereferenced.
 */
#pragma once

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "plist/Value.h"

// OpenCore's rules for the entries Quorvane writes, as its configuration checker applies them:
// the exact key set, the type of every field and the values an AppleHDA patch, the enabler kext
// and a layout-id need. Each check answers the problems found; none means the entry passes.
namespace qv::test {

using plist::Value;
using Problems = std::vector<std::string>;

// A missing key is reported only as missing, and a mistyped one only as of the wrong type. Because
// `fields` is a `std::map`, these problems come in key order; unknown keys then follow in the
// entry's own order.
inline void checkKeysAndTypes(const plist::Dictionary& entry,
                              const std::map<std::string, Value::Type>& fields,
                              Problems& problems) {
    for (const auto& [key, type] : fields) {
        const Value* value = entry.find(key);
        if (!value) {
            problems.push_back("missing " + key);
        } else if (value->type() != type) {
            problems.push_back(key + " has the wrong type");
        }
    }
    for (const auto& e : entry) {
        if (!fields.contains(e.key)) {
            problems.push_back("unknown key " + e.key);
        }
    }
}

inline bool isPrintableAscii(const std::string& text) {
    for (char c : text) {
        // Where `char` is signed, bytes above 0x7F are negative and fail `c < 0x20`; where it is
        // unsigned, they fail `c > 0x7E`.
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

inline bool isKernelVersionOrEmpty(const std::string& text) {
    // The regex is built once. `regex_match` needs the whole text, so "20.0.0" passes and "20.0"
    // fails.
    static const std::regex kVersion("[0-9]+\\.[0-9]+\\.[0-9]+");
    return text.empty() || std::regex_match(text, kVersion);
}

inline std::string stringOf(const plist::Dictionary& entry, const char* key) {
    const std::string* text = entry.string(key);
    return text ? *text : std::string();
}

inline std::size_t sizeOf(const plist::Dictionary& entry, const char* key) {
    const plist::Data* data = entry.data(key);
    return data ? data->size() : 0;
}

inline std::int64_t integerOf(const plist::Dictionary& entry, const char* key) {
    const Value* value = entry.find(key);
    // -1 stands for a missing or non-integer value, so the `!= 0` checks below report it.
    return value && value->integer() ? value->integer()->asSigned() : -1;
}

inline bool isTrue(const plist::Dictionary& entry, const char* key) {
    const Value* value = entry.find(key);
    // A missing or non-Boolean value counts as false.
    return value && value->boolean() && *value->boolean();
}

inline void checkCommonKextFields(const plist::Dictionary& entry, Problems& problems) {
    // The match is exact and case-sensitive, so "any" fails.
    if (stringOf(entry, "Arch") != "Any") {
        problems.push_back("Arch is not Any");
    }
    if (!isPrintableAscii(stringOf(entry, "Comment"))) {
        problems.push_back("Comment is not printable ASCII");
    }
    if (!isTrue(entry, "Enabled")) {
        problems.push_back("not Enabled");
    }
    for (const char* key : {"MaxKernel", "MinKernel"}) {
        if (!isKernelVersionOrEmpty(stringOf(entry, key))) {
            problems.push_back(std::string(key) + " is not a kernel version");
        }
    }
}

// A Kernel → Patch entry for the audio driver.
inline Problems kernelPatchProblems(const plist::Dictionary& entry) {
    using T = Value::Type;
    Problems problems;
    checkKeysAndTypes(entry,
                      {{"Arch", T::String},
                       {"Base", T::String},
                       {"Comment", T::String},
                       {"Count", T::Integer},
                       {"Enabled", T::Boolean},
                       {"Find", T::Data},
                       {"Identifier", T::String},
                       {"Limit", T::Integer},
                       {"Mask", T::Data},
                       {"MaxKernel", T::String},
                       {"MinKernel", T::String},
                       {"Replace", T::Data},
                       {"ReplaceMask", T::Data},
                       {"Skip", T::Integer}},
                      problems);
    checkCommonKextFields(entry, problems);
    // A non-string Base reads as empty here; the type check has already reported it.
    if (!stringOf(entry, "Base").empty()) {
        problems.push_back("Base is not empty");
    }
    if (stringOf(entry, "Identifier") != "com.apple.driver.AppleHDA") {
        problems.push_back("Identifier is not the audio driver's");
    }
    for (const char* key : {"Count", "Limit", "Skip"}) {
        if (integerOf(entry, key) != 0) {
            problems.push_back(std::string(key) + " is not 0");
        }
    }
    // Find must have at least one byte and be the same size as Replace; four bytes each pass.
    const std::size_t find = sizeOf(entry, "Find");
    if (find == 0 || find != sizeOf(entry, "Replace")) {
        problems.push_back("Find and Replace are empty or of different sizes");
    }
    // A mask may be left empty or be the size of Find.
    if (sizeOf(entry, "Mask") != 0 && sizeOf(entry, "Mask") != find) {
        problems.push_back("Mask is neither empty nor the size of Find");
    }
    // Compared with Find's size, which the rule above already requires to equal Replace's.
    if (sizeOf(entry, "ReplaceMask") != 0 && sizeOf(entry, "ReplaceMask") != find) {
        problems.push_back("ReplaceMask is neither empty nor the size of Replace");
    }
    return problems;
}

// The Kernel → Add entry of the enabler kext.
inline Problems enablerKernelAddProblems(const plist::Dictionary& entry) {
    using T = Value::Type;
    Problems problems;
    checkKeysAndTypes(entry,
                      {{"Arch", T::String},
                       {"BundlePath", T::String},
                       {"Comment", T::String},
                       {"Enabled", T::Boolean},
                       {"ExecutablePath", T::String},
                       {"MaxKernel", T::String},
                       {"MinKernel", T::String},
                       {"PlistPath", T::String}},
                      problems);
    checkCommonKextFields(entry, problems);
    if (stringOf(entry, "BundlePath") != "DUVIdovezi.kext") {
        problems.push_back("BundlePath is not DUVIdovezi.kext");
    }
    if (!stringOf(entry, "ExecutablePath").empty()) {
        problems.push_back("ExecutablePath is not empty");
    }
    if (stringOf(entry, "PlistPath") != "Contents/Info.plist") {
        problems.push_back("PlistPath is not Contents/Info.plist");
    }
    return problems;
}

// A device's properties give it the layout: "layout-id" is 4 bytes, least significant first.
inline Problems layoutIdProblems(const plist::Dictionary& properties, std::uint32_t layout) {
    // The layout is split into bytes, least significant first: 7 gives {7, 0, 0, 0}, and 0x0102
    // gives {0x02, 0x01, 0, 0}.
    const plist::Data expected{
        static_cast<std::uint8_t>(layout), static_cast<std::uint8_t>(layout >> 8),
        static_cast<std::uint8_t>(layout >> 16), static_cast<std::uint8_t>(layout >> 24)};
    const plist::Data* data = properties.data("layout-id");
    // Covers both a missing layout-id and one that is not data, such as an integer.
    if (!data) {
        return {"no layout-id data"};
    }
    return *data == expected ? Problems{} : Problems{"layout-id is not the layout's 4 bytes"};
}

}  // namespace qv::test
