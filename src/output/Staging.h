#pragma once

#include <filesystem>
#include <vector>

#include "platform/Result.h"

// A run builds its outputs in a staging folder and moves them into the output folder only when
// it completes, so that a run that stops leaves the output folder exactly as it was.
namespace qv::output {

struct StagedOutputs {
    // The private staging folder; empty until the first item is delivered into it.
    std::filesystem::path folder;
    // What the run delivered, relative to the output root, each once, in the order it was
    // delivered.
    std::vector<std::filesystem::path> items;
};

// Makes a new private staging folder beside outputRoot (in its parent, made when missing), or
// inside it when outputRoot is a mount point, so that moving out of it is a rename on one file
// system. Its name holds the process ID; staging folders there of processes that are gone
// (runs that were killed) are removed first.
Result<std::filesystem::path> makeStagingFolder(const std::filesystem::path& outputRoot);

// Moves every staged item to its place below outputRoot, replacing the item of its name there,
// and removes the staging folder. All or nothing: when one item cannot be put in place, those
// already moved go back, the items they replaced return and the folders made for them are
// removed. The error is a sentence for the log.
Status moveStagedOutputs(const StagedOutputs& staged, const std::filesystem::path& outputRoot);

// Finishes or undoes the moves of runs into outputRoot whose process was killed, and removes
// their staging folders: the output folder is then exactly as before such a run or exactly its
// complete result. Start-up and every run call it.
void recoverAbandonedRuns(const std::filesystem::path& outputRoot);

}  // namespace qv::output
