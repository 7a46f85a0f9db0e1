#pragma once

#include <filesystem>

// The names a run uses inside the process's private working area.
namespace qv::output {

struct WorkingArea {
    std::filesystem::path root;

    std::filesystem::path workingCopy() const { return root / "AppleHDA.kext"; }
    std::filesystem::path workingResources() const { return workingCopy() / "Contents/Resources"; }
    std::filesystem::path workingInfo() const { return workingCopy() / "Contents/Info.plist"; }
    std::filesystem::path hardwareConfigInfo() const {
        return workingCopy() /
               "Contents/PlugIns/AppleHDAHardwareConfigDriver.kext/Contents/Info.plist";
    }
    std::filesystem::path dummyKext() const { return root / "aDummyHDA.kext"; }
    std::filesystem::path dummyMacOS() const { return dummyKext() / "Contents/MacOS"; }
    std::filesystem::path dummyResources() const { return dummyKext() / "Contents/Resources"; }
    std::filesystem::path cloverConfig() const { return root / "config.plist"; }
    std::filesystem::path enablerKext() const { return root / "DUVIdovezi.kext"; }
    std::filesystem::path hdefPatch() const { return root / "HDEF_Patch.txt"; }
    std::filesystem::path irqPatch() const { return root / "system_IRQ.txt"; }
    // The resources a run builds from a codec dump.
    std::filesystem::path codecDumpResources() const { return root / "CodecDumpResources"; }
    std::filesystem::path openCoreFolder() const { return root / "OpenCore"; }

    // Removes everything a run leaves here, item by item in a fixed order, ignoring failures.
    // An area without a root is left alone.
    void clean() const;
};

}  // namespace qv::output
