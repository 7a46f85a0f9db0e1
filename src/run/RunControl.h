#pragma once

#include <atomic>
#include <functional>
#include <utility>

// What the one who started a run on another thread has over it: a stop, settled once against
// the start of its placing (a stop asked before the run begins to place its outputs places none
// of them; one asked later finds the run placing them, and the run goes on to its end), and word
// of its end before its last lines (the summary) are said.
namespace qv::run {

class RunControl {
  public:
    struct Hooks {
        // Called on the run's thread once it has begun to place its outputs, before they move:
        // where the run can be held in the middle of placing.
        std::function<void()> whilePlacing;
        // Called on the run's thread as it ends, before its last lines.
        std::function<void()> ending;
    };

    RunControl() = default;
    explicit RunControl(Hooks hooks) : hooks_(std::move(hooks)) {}

    enum class Answer {
        // The run places none of its outputs.
        Stopped,
        // The run had begun to place its outputs (or had ended): it goes on to its end.
        TooLate,
    };

    // Asks the run to stop.
    Answer requestStop();

    // The run, about to place its outputs: answers false when it was asked to stop before.
    bool beginPlacing();
    // The run, as it ends, before its last lines.
    void end() const;

  private:
    enum class State { Going, Stopping, Placing };
    std::atomic<State> state_{State::Going};
    Hooks hooks_;
};

}  // namespace qv::run
