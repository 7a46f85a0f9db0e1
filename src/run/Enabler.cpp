#include "run/Enabler.h"

#include "output/EnablerKext.h"
#include "output/OutputFolder.h"
#include "output/WorkingArea.h"
#include "platform/Paths.h"

namespace qv::run {

Result<std::filesystem::path> buildEnabler(const EnablerRequest& request, Console& console) {
    Paths shipped;
    shipped.resourcesFolder = request.shippedFiles;
    const auto templateBundle = shipped.resource("DUVIdovezi.kext");
    const auto staging = output::WorkingArea{request.workArea}.enablerKext();
    if (request.workArea.empty() || !templateBundle ||
        !output::stageEnabler(*templateBundle, staging, request.layout)) {
        return Error{"\nError creating the DUVIdovezi.kext.."};
    }
    const auto folder = request.outputRoot / output::enablerFolderName(request.layout);
    if (auto copied = output::installCopy(staging, folder); !copied) {
        return Error{copied.error()};
    }
    console.appendText("\nDUVIdovezi.kext created with layout-id " +
                       std::to_string(request.layout) + "!");
    return folder / "DUVIdovezi.kext";
}

}  // namespace qv::run
