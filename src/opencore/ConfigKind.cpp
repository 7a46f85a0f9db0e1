/*
 * Classifies a configuration by which loader's top-level section names it holds, using two fixed
 * lists and a shared any-of test. ACPI is on neither list, so it never tips the decision.
 */
#include "opencore/ConfigKind.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qv::opencore {

namespace {

constexpr std::array<std::string_view, 7> kOpenCoreSections = {
    "Booter", "DeviceProperties", "Kernel", "Misc", "NVRAM", "PlatformInfo", "UEFI"};
constexpr std::array<std::string_view, 10> kCloverSections = {"Boot",
                                                              "CPU",
                                                              "Devices",
                                                              "DisableDrivers",
                                                              "Graphics",
                                                              "GUI",
                                                              "KernelAndKextPatches",
                                                              "RtVariables",
                                                              "SMBIOS",
                                                              "SystemParameters"};

// True when at least one listed name is a key of the dictionary; an empty dictionary matches
// neither list.
template <std::size_t N>
bool hasAny(const plist::Dictionary& config, const std::array<std::string_view, N>& sections) {
    return std::any_of(sections.begin(), sections.end(),
                       [&config](std::string_view key) { return config.contains(key); });
}

}  // namespace

bool hasCloverSection(const plist::Dictionary& config) {
    return hasAny(config, kCloverSections);
}

ConfigKind configKind(const plist::Dictionary& config) {
    const bool openCore = hasAny(config, kOpenCoreSections);
    const bool clover = hasCloverSection(config);
    // Equal means both or neither: a file with only ACPI, or with both Kernel and Boot, is
    // Unknown.
    if (openCore == clover) {
        return ConfigKind::Unknown;
    }
    return openCore ? ConfigKind::OpenCore : ConfigKind::Clover;
}

}  // namespace qv::opencore
