/*
 * Merges the two codec sources into one list: VoodooHDA dump records go in first, then kernel
 * sysfs records overwrite any record under the same codec key.
 */
#include "hardware/Getcodecid.h"

#include "hardware/HDA.h"

qv::hardware::CodecList Getcodecid::getCodecIdList(
    const std::filesystem::path& sysfsRoot,
    const std::optional<std::filesystem::path>& voodooDump) {
    qv::hardware::CodecList list;
    if (voodooDump) {
        if (auto voodoo = HDA::voodooHDAwithDump(*voodooDump, sysfsRoot)) {
            list = std::move(*voodoo);
        }
    }
    if (auto apple = HDA::appleHDAwithSysfs(sysfsRoot)) {
        for (auto& [key, record] : *apple) {
            list[key] = std::move(record);
        }
    }
    return list;
}
