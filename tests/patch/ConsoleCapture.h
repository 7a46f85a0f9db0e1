#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Console.h"

namespace qv::test {

// A console whose lines a test reads back after running the main queue.
struct ConsoleCapture {
    dispatch::MainQueue mainQueue;
    Console console{mainQueue};
    std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();

    ConsoleCapture() { console.addSink(sink); }

    // The lines since the last clearing, each without its line feed.
    std::vector<ConsoleLine> lines() {
        mainQueue.drain();
        std::vector<ConsoleLine> lines = sink->lines();
        for (ConsoleLine& line : lines) {
            line.text.pop_back();
        }
        return lines;
    }
};

}  // namespace qv::test
