/*
 * A stop and the start of placing race on one atomic state, and whichever moves it out of Going
 * first wins.
 */
#include "run/RunControl.h"

namespace qv::run {

RunControl::Answer RunControl::requestStop() {
    State expected = State::Going;
    // A repeated stop answers Stopped again.
    if (state_.compare_exchange_strong(expected, State::Stopping) || expected == State::Stopping) {
        return Answer::Stopped;
    }
    return Answer::TooLate;
}

bool RunControl::beginPlacing() {
    State expected = State::Going;
    if (!state_.compare_exchange_strong(expected, State::Placing)) {
        return false;
    }
    if (hooks_.whilePlacing) {
        hooks_.whilePlacing();
    }
    return true;
}

void RunControl::end() const {
    if (hooks_.ending) {
        hooks_.ending();
    }
}

}  // namespace qv::run
