#pragma once

#include <filesystem>
#include <optional>

#include "patch/Compression.h"
#include "platform/Files.h"
#include "plist/Codec.h"
#include "plist/Value.h"

// A catalogue codec entry and the driver resources the run writes from it.
namespace qv::test {

using plist::Array;
using plist::Dictionary;
using plist::Value;

// The resource formats by the driver's version: above 3 plain ".xml", else ".xml.zlib".
constexpr std::int64_t kPlain = 4;
constexpr std::int64_t kCompressed = 2;

inline Value layout(int number, const char* output) {
    return Dictionary{{"LayoutID", number},
                      {"PathMapRef", Array{Dictionary{{"CodecID", Array{283904146}},
                                                      {"Inputs", Array{"Mic"}},
                                                      {"Outputs", Array{output}},
                                                      {"PathMapID", number}}}}};
}

// A catalogue codec entry with all it can hold; tests remove what they want missing.
inline Dictionary codecEntry(const char* output = "LineOut") {
    return {
        {"Layout3", layout(3, output)},
        {"Layout5", layout(5, output)},
        {"Layout7", layout(7, output)},
        {"Layout9", layout(9, output)},
        {"PathMaps", Array{Dictionary{{"PathMap", Array{Array{}, Array{}}}, {"PathMapID", 892}}}},
        {"HDAConfigDefault", Array{Dictionary{{"CodecID", 283904146},
                                              {"ConfigData", plist::Data{1, 0x47, 0x1c, 0x10}},
                                              {"LayoutID", 5}}}},
    };
}

inline std::optional<Value> readPlist(const std::filesystem::path& path, bool compressed) {
    auto bytes = files::readBytes(path);
    if (!bytes) {
        return std::nullopt;
    }
    if (compressed) {
        auto inflated = compression::zlibInflate(*bytes);
        if (!inflated) {
            return std::nullopt;
        }
        *bytes = *inflated;
    }
    auto value = plist::parse(*bytes);
    return value ? std::optional<Value>(*value) : std::nullopt;
}

}  // namespace qv::test
