/*
 * Writes the boot loaders' outputs of a patch run: it checks and mends the user's Clover and
 * OpenCore configurations, merges the run's kernel patches and layout into Clover's config.plist
 * and OpenCore's folder, and stages the DUVIdovezi.kext enabler. checkUserConfigurations runs
 * first in a run; it refuses configurations that cannot be merged and fills run.cloverMends and
 * run.openCoreMends. addPatch and addOpenCore later print those mends and add their own changes to
 * them. addPatch merges into run.CloverConfig and then calls addLayoutId, which writes and
 * delivers config.plist and then calls createDUVIdoveziforLayout. OpenCore's device path comes
 * from chooseRunDevicePath, so the check and the merge see the same path.
 */
#include <charconv>

#include "codec/CodecGraph.h"
#include "opencore/ConfigCheck.h"
#include "opencore/ConfigMends.h"
#include "opencore/ConfigMerge.h"
#include "opencore/DevicePath.h"
#include "opencore/Entries.h"
#include "output/CloverConfig.h"
#include "output/EnablerKext.h"
#include "output/KnownCodecs.h"
#include "output/LayoutId.h"
#include "output/OpenCoreOutput.h"
#include "plist/Codec.h"
#include "run/Enabler.h"
#include "run/RunContext.h"
#include "run/RunLines.h"

namespace qv::run {

namespace {

// The codec a run is for as a number, for finding its controller.
std::optional<std::uint32_t> codecNumber(const std::optional<std::string>& codecId) {
    std::uint32_t number = 0;
    if (!codecId) {
        return std::nullopt;
    }
    const char* end = codecId->data() + codecId->size();
    // Parses the whole ID as hexadecimal with no prefix: "10ec0887" gives 0x10EC0887. "0x10ec0887"
    // stops at the 'x' and gives none, as does an empty ID, any trailing character, or a value
    // wider than 32 bits.
    auto [at, error] = std::from_chars(codecId->data(), end, number, 16);
    if (error != std::errc() || at != end) {
        return std::nullopt;
    }
    return number;
}

// The controller's device path the boot loader's codec dump gives, when the run is of one.
std::optional<std::string> dumpDevicePath(const RunContext& run) {
    // get_if is null unless the run's resources are a codec dump. A path that isDevicePath rejects
    // counts as none, so the choice falls back to the other sources.
    const auto* dump = std::get_if<CodecDumpResources>(&run.request.resources);
    if (!dump || !dump->codec->controllerDevicePath ||
        !opencore::isDevicePath(*dump->codec->controllerDevicePath)) {
        return std::nullopt;
    }
    return dump->codec->controllerDevicePath;
}

// The mends of a user's configuration as texts.
std::vector<std::string> mendTexts(const std::vector<opencore::Mend>& mends) {
    std::vector<std::string> texts;
    for (const opencore::Mend& mend : mends) {
        texts.push_back(opencore::mendText(mend));
    }
    return texts;
}

// Says what the merged copy of the user's configuration changed, each change in yellow.
void sayMends(RunContext& run, const std::string& config, const std::vector<std::string>& mends) {
    for (const std::string& mend : mends) {
        run.appendText("Your " + config + ", in the merged copy: " + mend, Color::Yellow);
    }
}

}  // namespace

Status addPatch(RunContext& run, const plist::Array& patches) {
    auto merged = output::mergeCloverConfig(run.CloverConfig, patches, run._layoutChoosen);
    if (!merged) {
        return Error{"config.plist: " + merged.error()};
    }
    for (const auto& removed : merged->removedPatches) {
        run.appendText(output::replacedPatchLine(removed), Color::Yellow);
    }
    // replacedInjectLine needs the layout, so a replaced Inject is reported only when the run has
    // one.
    if (merged->replacedInject && run._layoutChoosen) {
        run.appendText(output::replacedInjectLine(*merged->replacedInject, *run._layoutChoosen),
                       Color::Yellow);
    }
    // The mends are said before the merge's changes are added to them, so those changes are not
    // printed a second time; they join cloverMends only for the summary and README.txt.
    sayMends(run, "config.plist", run.cloverMends);
    // The merge's changes are listed with the mends in the summary and README.txt (an
    // "Inject" is replaced only where the run sets a layout).
    if (run.request.cloverConfig) {
        // With no layout, cloverChanges is given 0.
        for (std::string& change : output::cloverChanges(*merged, run._layoutChoosen.value_or(0))) {
            run.cloverMends.push_back(std::move(change));
        }
    }
    // The merged file is kept only after a successful merge; addLayoutId writes it.
    run.CloverConfig = std::move(merged->file);
    return addLayoutId(run, run._layoutChoosen);
}

// Writes run.CloverConfig in the format of the user's file to the working area, moves it into the
// staging folder, says so, then stages the enabler for the layout, or 0 without one.
Status addLayoutId(RunContext& run, std::optional<std::int64_t> layout) {
    const auto file = run.area.cloverConfig();
    if (auto written = plist::writeFile(file, run.CloverConfig.root, run.CloverConfig.format,
                                        files::Durability::Unsynced);
        !written) {
        return Error{"Error writing config.plist: " + written.error()};
    }
    // copyFileAtPath moves the file, so config.plist is no longer in the working area afterwards.
    if (auto copied = copyFileAtPath(run, file); !copied) {
        return copied;
    }
    run.appendText(frontEndText(
        run.request,
        "config.plist created (for " + outputFolderFor(run, "config.plist").string() + "/)!",
        "config.plist created!"));
    return createDUVIdoveziforLayout(run, layout.value_or(0));
}

Status createDUVIdoveziforLayout(RunContext& run, std::int64_t layout) {
    // The layout id is narrowed to 32 bits for the enabler and its folder name.
    const auto n = static_cast<std::uint32_t>(layout);
    if (auto staged = stageEnablerKext(run.request.shippedFiles, run.area.root, n); !staged) {
        return staged;
    }
    if (auto delivered = deliver(run, run.area.enablerKext(), output::enablerFolderName(n));
        !delivered) {
        return delivered;
    }
    run.appendText("\nDUVIdovezi.kext created with layout-id " + std::to_string(n) + "!");
    return success();
}

// The user's device path wins, then the codec dump's. The user's OpenCore configuration and the
// codec number of the target ID go along so output::chooseDevicePath can use them too.
output::DevicePathChoice chooseRunDevicePath(const RunContext& run) {
    const PatchRequest& request = run.request;
    const std::optional<plist::Dictionary> userConfig =
        request.openCoreConfig ? std::optional(request.openCoreConfig->root) : std::nullopt;
    return output::chooseDevicePath(request.devicePath ? request.devicePath : dumpDevicePath(run),
                                    request.sysfsRoot, codecNumber(request.targetId), userConfig);
}

Status checkUserConfigurations(RunContext& run) {
    const PatchRequest& request = run.request;
    const auto folderOf = [](const std::optional<std::filesystem::path>& file) {
        return file ? std::optional(file->parent_path()) : std::nullopt;
    };
    // The configurations are merged only when the driver is patched for another codec.
    const bool mends = !request.keepUserValues && request.targetId != request.patchId;
    // The user's Clover file is checked only when the run writes Clover's files. Any refusal or
    // write failure stops the run before anything is staged.
    if (request.cloverConfig && writesClover(request.bootLoaders)) {
        const plist::DictionaryFile& clover = *request.cloverConfig;
        if (auto refusal =
                output::cloverMergeRefusal(clover.root, run._layoutChoosen.has_value())) {
            return Error{"config.plist: " + *refusal};
        }
        // A trial write: the text is thrown away, and a configuration that cannot be written back
        // in its own format is refused here rather than after patching.
        if (auto written = plist::serialize(clover.root, clover.format); !written) {
            return Error{"config.plist: " + written.error()};
        }
        if (mends) {
            // Mends run.CloverConfig, the run's copy made from the request in RunContext's
            // constructor; the request's file stays as given.
            run.cloverMends = mendTexts(opencore::mendCloverConfig(run.CloverConfig.root));
        }
        opencore::CheckContext context{output::knownCodecIds(), folderOf(request.cloverConfigFile)};
        context.mergedByRun = true;
        // Findings are yellow warnings only; they never stop the run.
        for (const auto& finding : opencore::checkConfig(run.CloverConfig.root, context)) {
            run.appendText("Your config.plist: " + opencore::findingLine(finding), Color::Yellow);
        }
    }
    if (request.openCoreConfig && writesOpenCore(request.bootLoaders)) {
        const plist::DictionaryFile& openCore = *request.openCoreConfig;
        // The same choice addOpenCore makes later, so the refusal and the check see the device
        // path that is merged.
        const std::string device = chooseRunDevicePath(run).path;
        if (auto refusal = opencore::mergeRefusal(openCore.root, device)) {
            return Error{"OpenCore config.plist: " + *refusal};
        }
        if (auto written = plist::serialize(openCore.root, openCore.format); !written) {
            return Error{"OpenCore config.plist: " + written.error()};
        }
        if (mends) {
            // RunContext's constructor copies request.openCoreConfig into run.OpenCoreConfig, so
            // it holds a value in this branch.
            run.openCoreMends = mendTexts(opencore::mendOpenCoreConfig(run.OpenCoreConfig->root));
        }
        const opencore::CheckContext context{
            output::knownCodecIds(), folderOf(request.openCoreConfigFile), std::nullopt, device};
        for (const auto& finding : opencore::checkConfig(run.OpenCoreConfig->root, context)) {
            run.appendText("Your OpenCore config.plist: " + opencore::findingLine(finding),
                           Color::Yellow);
        }
    }
    return success();
}

Status addOpenCore(RunContext& run, const plist::Array& patches) {
    const PatchRequest& request = run.request;
    // The dump's path is named only when the user gave none, because only then is it a candidate.
    if (!request.devicePath) {
        if (auto fromDump = dumpDevicePath(run)) {
            run.appendText("The HD Audio controller's device path " + *fromDump +
                           ", from the codec dump");
        }
    }
    const auto device = chooseRunDevicePath(run);
    // Assumed means no controller was found: the fixed kAssumedDevicePath is used, and the run
    // says how to give the real one.
    if (device.source == output::DevicePathChoice::Source::Assumed) {
        run.appendText(
            std::string("No HD Audio controller found on this machine: OpenCore's "
                        "configuration assumes it is at ") +
                output::kAssumedDevicePath +
                frontEndText(request,
                             ". Set its path with Tools → Boot Loader Files → OpenCore "
                             "Device Path… (quorvane detect shows it on the machine), or drop "
                             "your OpenCore config.plist that gives it a layout-id.",
                             ". Give its path with --device-path (quorvane detect shows it "
                             "on the machine), or your OpenCore config.plist that gives it "
                             "a layout-id with --opencore-config."),
            Color::Yellow);
    }
    const std::int64_t layout = run._layoutChoosen.value_or(0);
    const auto bytes = output::layoutIdBytes(layout);
    // The kernel patches for the driver version, the enabler's Kernel Add entry, the device path,
    // and the layout id as data bytes.
    const opencore::Additions additions{opencore::kernelPatches(patches, run.HDAversion),
                                        opencore::enablerKernelAdd(), device.path,
                                        plist::Data(bytes.begin(), bytes.end())};
    // Without a user configuration, the additions are merged into an empty file, which is written
    // under kOpenCoreAdditionsName.
    auto merged = opencore::mergeOpenCoreConfig(
        run.OpenCoreConfig.value_or(plist::DictionaryFile{}), additions);
    if (!merged) {
        return Error{"OpenCore config.plist: " + merged.error()};
    }
    // The mends are said before the replaced entries join them, so each replaced entry is printed
    // once.
    sayMends(run, "OpenCore config.plist", run.openCoreMends);
    for (const std::string& replaced : merged->replaced) {
        run.appendText("OpenCore config.plist: replaced " + replaced, Color::Yellow);
        // A replaced entry counts as a mend only when the file is the user's own.
        if (request.openCoreConfig) {
            run.openCoreMends.push_back(replaced);
        }
    }
    const bool usersOwn = request.openCoreConfig.has_value();
    const std::string configName =
        usersOwn ? output::kOpenCoreConfigName : output::kOpenCoreAdditionsName;
    // Reads the enabler from run.area.enablerKext(), so the enabler is staged before this runs;
    // writeBootLoaderFiles calls addPatch or createDUVIdoveziforLayout first.
    if (auto staged =
            output::stageOpenCoreFolder(run.area.openCoreFolder(), merged->file.root, configName,
                                        run.area.enablerKext(), merged->file.format);
        !staged) {
        return Error{"Error creating the OpenCore folder: " + staged.error()};
    }
    if (auto copied = copyFileAtPath(run, run.area.openCoreFolder()); !copied) {
        return copied;
    }
    const std::string folder = (outputFolderFor(run, "OpenCore") / "OpenCore").string();
    const std::string what = "(layout-id " + std::to_string(layout) + " at " + device.path +
                             ") and Kexts/DUVIdovezi.kext created" +
                             frontEndText(request, " (for " + folder + ")", "");
    run.appendText(usersOwn ? "OpenCore config.plist " + what +
                                  ": they go to EFI/OC/config.plist and EFI/OC/Kexts/!"
                            : "OpenCore " + configName + " " + what +
                                  ": merge its entries into your EFI/OC/config.plist and put the "
                                  "kext in EFI/OC/Kexts/!");
    return success();
}

}  // namespace qv::run
