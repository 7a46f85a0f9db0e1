/*
 * Makes the enabler kext for a layout: stages a copy of the shipped template in the work area,
 * delivers it to its numbered output folder, and reports the outcome in the text view.
 */
#include "app/AppDelegate.h"
#include "output/EnablerKext.h"
#include "output/WorkingArea.h"

bool AppDelegate::createDUVIdoveziforLayout(std::int64_t layout) {
    // Narrowed modulo 2^32, the same way the bytes are, so -1 becomes 4294967295 in the folder
    // name and the message.
    const auto n = static_cast<std::uint32_t>(layout);
    const auto staging = qv::output::WorkingArea{paths.workArea}.enablerKext();
    const auto templateBundle = paths.resource("DUVIdovezi.kext");
    // An empty work area, a missing template or a failed staging all give the same error line.
    if (paths.workArea.empty() || !templateBundle ||
        !qv::output::stageEnabler(*templateBundle, staging, n)) {
        appendText("\nError creating the DUVIdovezi.kext..", qv::Color::Red);
        return false;
    }
    if (!deliver(staging, qv::output::enablerFolderName(n))) {
        return false;
    }
    appendText("\nDUVIdovezi.kext created with layout-id " + std::to_string(n) + "!");
    return true;
}
