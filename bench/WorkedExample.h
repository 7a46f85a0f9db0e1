#pragma once

#include <string.h>
#include <cstring>

#include "patch/CodecRanges.h"
#include "patch/DriverVersion.h"
#include "patch/QVStringFormat.h"
#include "platform/Console.h"
#include "plist/Value.h"
#include "samplebundle/SampleBundle.h"

// What the executable patch benchmarks share: the worked example's patch list (driver 2.4.1,
// target 10ec0269, patch 10ec0885), sample executables, and the floor they are measured
// against.
namespace qv::bench {

inline plist::Array workedExamplePatches() {
    dispatch::MainQueue mainQueue;
    Console console(mainQueue);
    const auto rule = patch::versionRule("2.4.1");
    return patch::findCodecRanges(
        {"ALC269", "10ec0269", "10ec0885", rule->rangesArray, rule->expected}, console);
}

inline plist::Data sampleExecutable(std::size_t size) {
    sample::BundleOptions options;
    options.shortVersion = "2.4.1";
    options.executableSize = size;
    return sample::makeExecutable(options)->bytes;
}

// The floor: a plain byte search-and-replace of each patch over the buffer, in place.
inline std::size_t replaceBytes(plist::Data& bytes, const plist::Array& patches) {
    std::size_t replaced = 0;
    for (const plist::Value& record : patches) {
        const plist::Data find = QVStringFormat::HexStringToData(*record.dict()->string("Find"));
        const plist::Data replace =
            QVStringFormat::HexStringToData(*record.dict()->string("Replace"));
        std::uint8_t* at = bytes.data();
        std::uint8_t* const end = bytes.data() + bytes.size();
        while (void* hit = memmem(at, end - at, find.data(), find.size())) {
            at = static_cast<std::uint8_t*>(hit);
            std::memcpy(at, replace.data(), replace.size());
            at += replace.size();
            ++replaced;
        }
    }
    return replaced;
}

}  // namespace qv::bench
