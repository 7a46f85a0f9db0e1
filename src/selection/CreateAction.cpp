#include "app/AppDelegate.h"
#include "platform/Files.h"
#include "selection/PatchRunStart.h"

using namespace qv::selection;

namespace {

constexpr std::int64_t kLaptopLayout = 3;

}  // namespace

// One run at a time: runs share the working area and the controller's fields. The menus are
// read here, on the main thread that owns them, and handed to the background block.
void AppDelegate::create(const qv::Control* sender) {
    auto idle = qv::RunState::Idle;
    if (!runState.compare_exchange_strong(idle, qv::RunState::Running)) {
        appendText(kRunUnderWayMessage, qv::Color::Red);
        return;
    }
    const FirstStage stage =
        firstStageOf(sender == &patchButton, codecsPopupDesktops.indexOfSelectedItem(),
                     codecsPopupLaptops.indexOfSelectedItem());
    globalQueue.async([this, sender, stage] {
        _layoutChoosen.reset();
        theSender = sender;
        // Before any sheet asks for a layout: a run without a driver bundle, or without a
        // folder to write into, could not use it.
        if (stage != FirstStage::NoCodecChosen) {
            std::optional<std::string> problem;
            if (!qv::files::exists(AppleHDApath)) {
                problem = noDriverBundleMessage(AppleHDApath);
            } else if (paths.outputRootLacksDesktop()) {
                problem = noDesktopMessage(paths.desktop.string());
            }
            if (problem) {
                appendText(*problem, qv::Color::Red);
                lastRunCompleted = false;
                runState = qv::RunState::Idle;
                return;
            }
        }
        switch (stage) {
            case FirstStage::ChooseLayout:
                runState = qv::RunState::WaitingForSheet;
                showLayoutIdChooserWindow();
                break;
            case FirstStage::LaptopLayout:
                _layoutChoosen = kLaptopLayout;
                continueCreate();
                break;
            case FirstStage::NoCodecChosen:
                appendText(kNoCodecChosenMessage, qv::Color::Red);
                lastRunCompleted = false;
                runState = qv::RunState::Idle;
                break;
        }
    });
}
