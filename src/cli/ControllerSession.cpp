/*
 * Builds an AppDelegate whose work area is this session's own WorkArea and whose output root is
 * the given folder made absolute, gives its console a terminal sink and a FailureWatch, launches
 * it and drains the main queue. The destructor waits for the global queue, then drains the main
 * queue again, so queued work and its console lines finish first.
 */
#include "cli/ControllerSession.h"

#include <cstdio>

namespace qv::cli {

class ControllerSession::FailureWatch : public ConsoleSink {
  public:
    // Sticky: once a red line arrives, failed_ stays true for the rest of the session.
    void append(const ConsoleLine& line) override { failed_ = failed_ || line.color == Color::Red; }
    void clear() override {}
    bool failed() const { return failed_; }

  private:
    bool failed_ = false;
};

ControllerSession::ControllerSession(const std::optional<std::filesystem::path>& outputRoot) {
    Paths paths = defaultPaths();
    paths.workArea = workArea_.path();
    if (outputRoot) {
        paths.outputRoot = std::filesystem::absolute(*outputRoot).lexically_normal();
    }
    app_ = std::make_unique<AppDelegate>(std::move(paths));
    app_->console.addSink(std::make_shared<TerminalSink>(stdout, stderr));
    failures_ = std::make_shared<FailureWatch>();
    app_->console.addSink(failures_);
    app_->checkForUpdates = false;
    app_->applicationDidFinishLaunching();
    app_->mainQueue.drain();
}

ControllerSession::~ControllerSession() {
    app_->globalQueue.waitIdle();
    app_->mainQueue.drain();
}

bool ControllerSession::loggedFailure() const {
    return failures_->failed();
}

}  // namespace qv::cli
