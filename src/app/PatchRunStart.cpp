/*
 * Maps the patch button and the two menu indexes to a run's first stage.
 */
#include "app/PatchRunStart.h"

namespace qv::selection {

FirstStage firstStageOf(bool standardRun, int desktopMenuIndex, int laptopMenuIndex) {
    if (!standardRun) {
        return FirstStage::ChooseLayout;
    }
    // A laptop pick wins over a desktop pick.
    if (laptopMenuIndex > 0) {
        return FirstStage::LaptopLayout;
    }
    return desktopMenuIndex > 0 ? FirstStage::ChooseLayout : FirstStage::NoCodecChosen;
}

}  // namespace qv::selection
