#pragma once

#include <memory>
#include <string>

#include "platform/Console.h"
#include "platform/Dispatch.h"
#include "run/RunContext.h"
#include "support/TestEnvironment.h"

namespace qv::test {

// One patch run's steps, called one by one on the test's thread: a request on the
// environment's paths and the run's state, with the console lines kept.
struct RunHarness {
    explicit RunHarness(const TestEnvironment& env) : request(env.runRequest()) {
        console.addSink(lines);
    }

    // The run's state for the request as it stands now (made afresh at each call).
    run::RunContext& context() {
        run = std::make_unique<run::RunContext>(request, console);
        return *run;
    }
    std::string text() {
        mainQueue.drain();
        return lines->text();
    }

    dispatch::MainQueue mainQueue;
    Console console{mainQueue};
    std::shared_ptr<MemorySink> lines = std::make_shared<MemorySink>();
    run::PatchRequest request;
    std::unique_ptr<run::RunContext> run;
};

}  // namespace qv::test
