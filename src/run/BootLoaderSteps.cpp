#include <charconv>

#include "opencore/ConfigMerge.h"
#include "opencore/Entries.h"
#include "output/CloverConfig.h"
#include "output/EnablerKext.h"
#include "output/LayoutId.h"
#include "output/OpenCoreOutput.h"
#include "platform/Paths.h"
#include "plist/Codec.h"
#include "run/RunContext.h"

namespace qv::run {

namespace {

// The codec a run is for as a number, for finding its controller.
std::optional<std::uint32_t> codecNumber(const std::optional<std::string>& codecId) {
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

Status addPatch(RunContext& run, const plist::Array& patches) {
    for (const auto& removed : output::mergeKextPatches(run.CloverConfig, patches)) {
        run.appendText(output::replacedPatchLine(removed), Color::Yellow);
    }
    return addLayoutId(run, run._layoutChoosen);
}

Status addLayoutId(RunContext& run, std::optional<std::int64_t> layout) {
    if (layout) {
        if (auto replaced = output::setAudioInject(run.CloverConfig, *layout)) {
            run.appendText(output::replacedInjectLine(*replaced, *layout), Color::Yellow);
        }
    }
    const auto file = run.area.cloverConfig();
    if (auto written = plist::writeFile(file, run.CloverConfig); !written) {
        return Error{"Error writing config.plist: " + written.error()};
    }
    if (auto copied = copyFileAtPath(run, file); !copied) {
        return copied;
    }
    run.appendText("config.plist created and copied to " +
                   outputFolderFor(run, "config.plist").string() + "/!");
    return createDUVIdoveziforLayout(run, layout.value_or(0));
}

Status createDUVIdoveziforLayout(RunContext& run, std::int64_t layout) {
    const auto n = static_cast<std::uint32_t>(layout);
    Paths shipped;
    shipped.resourcesFolder = run.request.shippedFiles;
    const auto templateBundle = shipped.resource("DUVIdovezi.kext");
    if (run.area.root.empty() || !templateBundle ||
        !output::stageEnabler(*templateBundle, run.area.enablerKext(), n)) {
        return Error{"\nError creating the DUVIdovezi.kext.."};
    }
    if (auto delivered = deliver(run, run.area.enablerKext(), output::enablerFolderName(n));
        !delivered) {
        return delivered;
    }
    run.appendText("\nDUVIdovezi.kext created with layout-id " + std::to_string(n) + "!");
    return success();
}

Status addOpenCore(RunContext& run, const plist::Array& patches) {
    const PatchRequest& request = run.request;
    const auto device = output::chooseDevicePath(request.devicePath, request.sysfsRoot,
                                                 codecNumber(request.targetId),
                                                 request.openCoreConfig);
    if (device.source == output::DevicePathChoice::Source::Assumed) {
        run.appendText(std::string("No HD Audio controller found on this machine: OpenCore's "
                                   "configuration assumes it is at ") +
                           output::kAssumedDevicePath +
                           ". Give its path with quorvane patch --device-path (quorvane detect "
                           "shows it on the machine), or drop your OpenCore config.plist that "
                           "gives it a layout-id.",
                       Color::Yellow);
    }
    const std::int64_t layout = run._layoutChoosen.value_or(0);
    const auto bytes = output::layoutIdBytes(layout);
    const opencore::Additions additions{opencore::kernelPatches(patches, run.HDAversion),
                                        opencore::enablerKernelAdd(), device.path,
                                        plist::Data(bytes.begin(), bytes.end())};
    plist::Dictionary config = request.openCoreConfig.value_or(plist::Dictionary{});
    for (const std::string& replaced : opencore::mergeAdditions(config, additions)) {
        run.appendText("OpenCore config.plist: replaced " + replaced, Color::Yellow);
    }
    const bool merged = request.openCoreConfig.has_value();
    const std::string configName =
        merged ? output::kOpenCoreConfigName : output::kOpenCoreAdditionsName;
    if (auto staged = output::stageOpenCoreFolder(run.area.openCoreFolder(), config, configName,
                                                  run.area.enablerKext());
        !staged) {
        return Error{"Error creating the OpenCore folder: " + staged.error()};
    }
    if (auto copied = copyFileAtPath(run, run.area.openCoreFolder()); !copied) {
        return copied;
    }
    const std::string folder = (outputFolderFor(run, "OpenCore") / "OpenCore").string();
    const std::string what = "(layout-id " + std::to_string(layout) + " at " + device.path +
                             ") and Kexts/DUVIdovezi.kext created and copied to " + folder;
    run.appendText(merged ? "OpenCore config.plist " + what +
                                ": they go to EFI/OC/config.plist and EFI/OC/Kexts/!"
                          : "OpenCore " + configName + " " + what +
                                ": merge its entries into your EFI/OC/config.plist and put the "
                                "kext in EFI/OC/Kexts/!");
    return success();
}

}  // namespace qv::run
