/*
 * Chooses the HD Audio controller device path for the run's OpenCore entries and fills the
 * OpenCore output folder. chooseDevicePath takes the first source that answers, in a fixed order.
 * stageOpenCoreFolder clears the folder and writes the configuration and the enabler copy into it,
 * stopping at the first failing step and handing back that step's Status.
 */
#include "output/OpenCoreOutput.h"

#include "hardware/DevicePath.h"
#include "opencore/ConfigMerge.h"
#include "platform/Files.h"
#include "plist/Codec.h"

namespace qv::output {

namespace fs = std::filesystem;

DevicePathChoice chooseDevicePath(const std::optional<std::string>& given,
                                  const fs::path& sysfsRoot, std::optional<std::uint32_t> codecId,
                                  const std::optional<plist::Dictionary>& userConfig) {
    using Source = DevicePathChoice::Source;
    if (given) {
        return {*given, Source::Given};
    }
    // Reached only when the user gave no path, so a given path wins even where the machine's
    // controller differs.
    if (auto machine = hardware::audioControllerDevicePath(sysfsRoot, codecId)) {
        return {*machine, Source::Machine};
    }
    if (userConfig) {
        if (auto configured = opencore::layoutIdDevicePath(*userConfig)) {
            return {*configured, Source::UserConfig};
        }
    }
    return {kAssumedDevicePath, Source::Assumed};
}

Status stageOpenCoreFolder(const fs::path& folder, const plist::Dictionary& config,
                           const std::string& configName, const fs::path& stagedEnabler,
                           plist::Format format) {
    if (auto cleared = files::removeIfPresent(folder); !cleared) {
        return cleared;
    }
    // The parent is passed as the bound: the folders between it and Kexts are made, including the
    // folder just removed, but the parent itself must already exist.
    if (auto made = files::createFolderWithin(folder.parent_path(), folder / "Kexts"); !made) {
        return made;
    }
    if (auto written =
            plist::writeFile(folder / configName, config, format, files::Durability::Unsynced);
        !written) {
        return written;
    }
    return files::copyItem(stagedEnabler, folder / "Kexts" / stagedEnabler.filename());
}

}  // namespace qv::output
