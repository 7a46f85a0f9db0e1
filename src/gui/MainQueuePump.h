#pragma once

#include <memory>

#include "platform/Dispatch.h"

// Runs a main queue on the Qt event loop: a submission from any thread posts one call that
// drains the queue on the GUI thread, so blocks run there in submission order.
namespace qv::gui {

class MainQueuePump {
  public:
    explicit MainQueuePump(dispatch::MainQueue& queue);
    ~MainQueuePump();
    MainQueuePump(const MainQueuePump&) = delete;
    MainQueuePump& operator=(const MainQueuePump&) = delete;

  private:
    struct State;
    // Posts a drain unless one is already waiting to run.
    static void post(const std::shared_ptr<State>& state);

    // Shared with the calls already posted, which may run after the pump is gone.
    std::shared_ptr<State> state_;
    dispatch::MainQueue& queue_;
};

}  // namespace qv::gui
