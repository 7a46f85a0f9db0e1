#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/Console.h"
#include "platform/Result.h"

// The enabler kext on its own, for any layout id: what the enabler sheet and `quorvane enabler`
// build, outside a patch run.
namespace qv::run {

struct EnablerRequest {
    std::uint32_t layout = 0;
    std::filesystem::path outputRoot;
    std::filesystem::path workArea;
    std::filesystem::path shippedFiles;
};

// Stages DUVIdovezi.kext for the layout in the working area, from the template shipped beside the
// program; the error is the red line that says it could not.
[[nodiscard]] Status stageEnablerKext(const std::filesystem::path& shippedFiles,
                                      const std::filesystem::path& workArea, std::uint32_t layout);

// Builds DUVIdovezi.kext for the layout in the working area and copies it into the output
// root's folder DUVIdoveziN, replacing the one there; says so on the console. Answers where it
// is, or the red line that says why there is none (not yet said).
[[nodiscard]] Result<std::filesystem::path> buildEnabler(const EnablerRequest& request,
                                                         Console& console);

}  // namespace qv::run
