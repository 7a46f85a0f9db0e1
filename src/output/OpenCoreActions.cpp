/*
 * Builds a run's OpenCore output. It chooses the audio controller's device path, merges the kernel
 * patches, the enabler's Kernel Add entry, the device path and the layout-id into the user's
 * configuration (or an empty one), stages the OpenCore folder with the working area's enabler
 * kext, and copies the folder out. Warnings and errors go to the text view; a failed staging or
 * copy returns false with no success line.
 */
#include <charconv>

#include "app/AppDelegate.h"
#include "opencore/ConfigMerge.h"
#include "opencore/Entries.h"
#include "output/LayoutId.h"
#include "output/OpenCoreOutput.h"
#include "output/WorkingArea.h"

namespace {

// The codec a run is for as a number, for finding its controller.
std::optional<std::uint32_t> codecNumber(const std::optional<std::string>& codecId) {
    // Parses the whole string as hex. "10EC0892" gives 0x10EC0892. "0x10EC" stops at the "x", so
    // at is not end and nothing is returned, as with overflow or a non-hex character.
    std::uint32_t number = 0;
    if (!codecId) {
        return std::nullopt;
    }
    const char* end = codecId->data() + codecId->size();
    auto [at, error] = std::from_chars(codecId->data(), end, number, 16);
    if (error != std::errc() || at != end) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

bool AppDelegate::addOpenCore(const qv::plist::Array& patches) {
    using qv::Color;
    const auto device = qv::output::chooseDevicePath(openCoreDevicePath, hardwareSources.sysfsRoot,
                                                     codecNumber(target_id), OpenCoreConfig);
    // An assumed path means no controller was found. The run still goes on with that path; only a
    // yellow warning is added.
    if (device.source == qv::output::DevicePathChoice::Source::Assumed) {
        appendText(std::string("No HD Audio controller found on this machine: OpenCore's "
                               "config.plist assumes it is at ") +
                       qv::output::kAssumedDevicePath +
                       ". Give its path with quorvane patch --device-path (quorvane detect shows "
                       "it on the machine), or drop your OpenCore config.plist that gives it a "
                       "layout-id.",
                   Color::Yellow);
    }
    // No chosen layout counts as 0, both in the bytes written and in the success message.
    const std::int64_t layout = _layoutChoosen.value_or(0);
    const auto bytes = qv::output::layoutIdBytes(layout);
    const qv::opencore::Additions additions{qv::opencore::kernelPatches(patches, HDAversion),
                                            qv::opencore::enablerKernelAdd(), device.path,
                                            qv::plist::Data(bytes.begin(), bytes.end())};
    // Works on a copy of the user's configuration, or on an empty dictionary when there is none.
    // Each existing entry the merge replaced is reported by the name mergeAdditions returns.
    qv::plist::Dictionary config = OpenCoreConfig.value_or(qv::plist::Dictionary{});
    for (const std::string& replaced : qv::opencore::mergeAdditions(config, additions)) {
        appendText("OpenCore config.plist: replaced " + replaced, Color::Yellow);
    }
    const qv::output::WorkingArea area{paths.workArea};
    // The merged configuration is staged together with the enabler from the working area's enabler
    // location.
    if (auto staged =
            qv::output::stageOpenCoreFolder(area.openCoreFolder(), config, area.enablerKext());
        !staged) {
        appendText("Error creating the OpenCore folder: " + staged.error(), Color::Red);
        return false;
    }
    if (!copyFileAtPath(area.openCoreFolder().string())) {
        return false;
    }
    appendText("OpenCore config.plist (layout-id " + std::to_string(layout) + " at " + device.path +
               ") and Kexts/DUVIdovezi.kext created and copied to " +
               (outputFolderFor("OpenCore") / "OpenCore").string() +
               ": they go to EFI/OC/config.plist and EFI/OC/Kexts/!");
    return true;
}
