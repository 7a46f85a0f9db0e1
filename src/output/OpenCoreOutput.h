#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Result.h"
#include "plist/Codec.h"
#include "plist/Value.h"

// The OpenCore part of a run's output: the folder "OpenCore" beside "Clover", holding the
// configuration and, in "Kexts", the enabler kext, as they go into EFI/OC.
namespace qv::output {

// The device path taken when nothing says where the HD Audio controller is: 00:1b.0 on the
// root bridge, where Intel chipsets up to the 9 series put it.
inline constexpr const char* kAssumedDevicePath = "PciRoot(0x0)/Pci(0x1b,0x0)";

struct DevicePathChoice {
    enum class Source { Given, Machine, UserConfig, Assumed };
    std::string path;
    Source source = Source::Assumed;
};

// The HD Audio controller's device path: the one the user gave, else this machine's controller
// of the codec (read from the sysfs tree), else the device the user's configuration already
// gives a "layout-id", else the assumed one.
DevicePathChoice chooseDevicePath(const std::optional<std::string>& given,
                                  const std::filesystem::path& sysfsRoot,
                                  std::optional<std::uint32_t> codecId,
                                  const std::optional<plist::Dictionary>& userConfig);

// Fills folder (made afresh) with the configuration under configName, in the given format (the
// user's file's: MergedConfig::file), and a copy of the staged enabler kext in "Kexts". Fails,
// naming the key, when the configuration holds what the format cannot.
Status stageOpenCoreFolder(const std::filesystem::path& folder, const plist::Dictionary& config,
                           const std::string& configName,
                           const std::filesystem::path& stagedEnabler,
                           plist::Format format = plist::Format::Xml);

// The name of the configuration in the OpenCore folder: the user's own configuration with the
// run's entries merged is "config.plist", to use in place of theirs; without one, the file holds
// only the run's entries, to merge into the user's own, and is not named as if it could replace
// it.
inline constexpr const char* kOpenCoreConfigName = "config.plist";
inline constexpr const char* kOpenCoreAdditionsName = "config-additions.plist";

}  // namespace qv::output
