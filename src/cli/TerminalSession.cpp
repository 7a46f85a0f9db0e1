/*
 * Builds a subcommand's paths, log console and two dispatch queues. Console lines reach the
 * terminal when mainQueue_ is drained, so loadCatalogue, runPrinting and the destructor each drain
 * it before returning. A FailureWatch sink sits beside the terminal sink and remembers any red
 * line for loggedFailure.
 */
#include "cli/TerminalSession.h"

#include <atomic>
#include <cstdio>

namespace qv::cli {

// Once failed_ is true it stays true; clear does not reset it.
class TerminalSession::FailureWatch : public ConsoleSink {
  public:
    void append(const ConsoleLine& line) override { failed_ = failed_ || line.color == Color::Red; }
    void clear() override {}
    bool failed() const { return failed_; }

  private:
    bool failed_ = false;
};

TerminalSession::TerminalSession(const std::string& command,
                                 const std::optional<std::filesystem::path>& outputRoot)
    : paths_(defaultPaths()), failures_(std::make_shared<FailureWatch>()) {
    // Replaces the default work area with this session's private one.
    paths_.workArea = workArea_.path();
    if (outputRoot) {
        // Made absolute and normalized, so "out/../x" becomes "<cwd>/x".
        paths_.outputRoot = std::filesystem::absolute(*outputRoot).lexically_normal();
    }
    console_.addSink(std::make_shared<TerminalSink>(stdout, stderr, command + ": "));
    console_.addSink(failures_);
}

TerminalSession::~TerminalSession() {
    // Workers finish first so the lines they queue are still drained and printed.
    globalQueue_.waitIdle();
    mainQueue_.drain();
}

plist::Dictionary TerminalSession::loadCatalogue(std::int64_t* version) {
    auto loaded = catalogue::loadStartupCatalogue(paths_, globalQueue_, console_);
    mainQueue_.drain();
    if (!loaded) {
        return {};
    }
    if (version) {
        *version = loaded->version;
    }
    return std::move(loaded->catalogue);
}

void TerminalSession::runPrinting(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    // The empty main-queue task wakes runUntil so it checks done again.
    globalQueue_.async([&] {
        work();
        done = true;
        mainQueue_.async([] {});
    });
    while (!mainQueue_.runUntil([&] { return done.load(); })) {
    }
    // Prints lines queued after done was seen.
    mainQueue_.drain();
}

bool TerminalSession::loggedFailure() const {
    return failures_->failed();
}

}  // namespace qv::cli
