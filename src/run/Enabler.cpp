/*
 * Builds the enabler kext from the template shipped beside the program. stageEnablerKext puts it
 * in the working area for a layout, and both the patch run and buildEnabler use it. buildEnabler
 * then copies the staged kext into the output root's DUVIdoveziN folder.
 */
#include "run/Enabler.h"

#include "output/EnablerKext.h"
#include "output/OutputFolder.h"
#include "output/WorkingArea.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace qv::run {

Status stageEnablerKext(const std::filesystem::path& shippedFiles,
                        const std::filesystem::path& workArea, std::uint32_t layout) {
    const auto templateBundle = shippedFile(shippedFiles, "DUVIdovezi.kext");
    // An empty working area, a missing template and a failed staging all give the same red line.
    if (workArea.empty() || !templateBundle ||
        !output::stageEnabler(*templateBundle, output::WorkingArea{workArea}.enablerKext(),
                              layout)) {
        return Status(Error{"\nError creating the DUVIdovezi.kext.."});
    }
    return success();
}

Result<std::filesystem::path> buildEnabler(const EnablerRequest& request, Console& console) {
    if (auto staged = stageEnablerKext(request.shippedFiles, request.workArea, request.layout);
        !staged) {
        return Error{staged.error()};
    }
    const auto staging = output::WorkingArea{request.workArea}.enablerKext();
    const auto folderName = output::enablerFolderName(request.layout);
    const auto folder = request.outputRoot / folderName;
    if (auto made = files::createFolder(request.outputRoot, true); !made) {
        return Error{"Error copying DUVIdovezi.kext to " + folder.string() + ": " + made.error()};
    }
    // A copy, not a move, so the staged kext stays in the working area.
    if (auto copied =
            output::installItem(staging, request.outputRoot, folderName, output::Transfer::Copy);
        !copied) {
        return Error{copied.error()};
    }
    console.appendText("\nDUVIdovezi.kext created with layout-id " +
                       std::to_string(request.layout) + "!");
    return folder / "DUVIdovezi.kext";
}

}  // namespace qv::run
