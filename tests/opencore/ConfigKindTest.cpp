/*
 * Tests configKind, which tells the loader from top-level section names alone. Kernel alone marks
 * OpenCore and GUI alone marks Clover. Mixed markers, ACPI alone, a "#"-prefixed Kernel or an
 * empty dictionary give Unknown.
 */
#include <gtest/gtest.h>

#include "opencore/ConfigKind.h"

namespace {

using qv::opencore::ConfigKind;
using qv::plist::Dictionary;

Dictionary withKeys(std::initializer_list<const char*> keys) {
    Dictionary config;
    for (const char* key : keys) {
        config.set(key, Dictionary{});
    }
    return config;
}

TEST(OpenCoreConfigKind, ToldByTopLevelSections) {
    const struct {
        Dictionary config;
        ConfigKind kind;
    } cases[] = {
        {withKeys({"#WARNING - 1", "ACPI", "Booter", "DeviceProperties", "Kernel", "Misc", "NVRAM",
                   "PlatformInfo", "UEFI"}),
         ConfigKind::OpenCore},
        {withKeys({"Kernel"}), ConfigKind::OpenCore},
        {withKeys({"ACPI", "Boot", "Devices", "GUI", "KernelAndKextPatches", "SystemParameters"}),
         ConfigKind::Clover},
        {withKeys({"GUI"}), ConfigKind::Clover},
        {withKeys({"ACPI"}), ConfigKind::Unknown},
        {withKeys({"#Kernel", "Other"}), ConfigKind::Unknown},
        {withKeys({"Kernel", "KernelAndKextPatches"}), ConfigKind::Unknown},
        {Dictionary{}, ConfigKind::Unknown},
    };
    for (const auto& c : cases) {
        // The key count in the failure text tells the cases apart.
        EXPECT_EQ(qv::opencore::configKind(c.config), c.kind) << c.config.keys().size();
    }
}

}  // namespace
