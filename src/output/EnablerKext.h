#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/Result.h"
#include "plist/Value.h"

// The enabler kext: a copy of the shipped template "DUVIdovezi.kext" whose personality gives the
// audio controller a "layout-id" property.
namespace qv::output {

// "DUVIdovezi" and the layout in decimal: the folder of the output root the enabler goes to.
std::string enablerFolderName(std::uint32_t layout);

// Stores the layout's bytes as "layout-id" in "IOKitPersonalities" → "DUVIdovezi" →
// "HDAProperties"; false (and nothing changed) when that dictionary is missing.
bool setEnablerLayoutId(plist::Dictionary& description, std::uint32_t layout);

// Copies the template to staging (replacing what is there) and writes the layout into its
// description.
Status stageEnabler(const std::filesystem::path& templateBundle,
                    const std::filesystem::path& staging, std::uint32_t layout);

}  // namespace qv::output
