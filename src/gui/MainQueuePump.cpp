#include "gui/MainQueuePump.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>

namespace qv::gui {

struct MainQueuePump::State {
    // Touched only on the GUI thread; null once the pump is gone.
    dispatch::MainQueue* queue = nullptr;
    // A drain is posted and has not started yet: further submissions need not post another.
    std::atomic<bool> posted{false};
};

void MainQueuePump::post(const std::shared_ptr<State>& state) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || state->posted.exchange(true)) {
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [state] {
            state->posted = false;
            if (state->queue) {
                state->queue->drain();
            }
        },
        Qt::QueuedConnection);
}

MainQueuePump::MainQueuePump(dispatch::MainQueue& queue)
    : state_(std::make_shared<State>()), queue_(queue) {
    state_->queue = &queue;
    queue.setWakeUp([state = state_] { post(state); });
    post(state_);  // blocks submitted before the pump existed
}

MainQueuePump::~MainQueuePump() {
    queue_.setWakeUp(nullptr);
    state_->queue = nullptr;
}

}  // namespace qv::gui
