#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "output/OutputParts.h"
#include "platform/Console.h"

// What a patch run did: every line it said, what it wrote where, and whether it went through.
namespace qv::run {

struct RunReport {
    // The run went through to its end and its outputs are in the output folder.
    bool completed = false;
    std::filesystem::path outputRoot;
    // The driver's bundle version, which names the version folder (empty when not read).
    std::string driverVersion;
    // The items it put into the output folder, relative to it, README.txt last; each says
    // whether it replaced an item of an earlier run.
    std::vector<output::OutputPart> written;
    // Every console line of the run, in order.
    std::vector<ConsoleLine> lines;

    std::vector<ConsoleLine> linesOf(Color color) const;
    std::vector<ConsoleLine> warnings() const { return linesOf(Color::Yellow); }
    std::vector<ConsoleLine> errors() const { return linesOf(Color::Red); }
    // Completed without a red line: what a script can rely on.
    bool succeeded() const { return completed && errors().empty(); }
};

}  // namespace qv::run
