#pragma once

#include <filesystem>
#include <optional>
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

// The output folder held for one move into it: while it is held, no other run, of this process
// or another, moves into it or finishes or undoes an abandoned move there, so what is in the
// folder stays as the holder finds it until its own move. Held with a lock on the folder that
// holds the output folder (flock), which a killed process lets go of; where that file system has
// no locks, nothing is held and runs are not kept apart. Let go when destroyed.
class OutputFolderHold {
  public:
    OutputFolderHold() = default;
    OutputFolderHold(OutputFolderHold&& other) noexcept;
    OutputFolderHold& operator=(OutputFolderHold&& other) noexcept;
    OutputFolderHold(const OutputFolderHold&) = delete;
    OutputFolderHold& operator=(const OutputFolderHold&) = delete;
    ~OutputFolderHold();

    // Takes over an open folder whose lock it holds (-1: nothing held).
    explicit OutputFolderHold(int fd) : fd_(fd) {}

  private:
    int fd_ = -1;
};

// Waits until no other run holds outputRoot, then holds it. Nothing is held when the folder
// that holds outputRoot does not exist (there is nothing to keep apart yet).
OutputFolderHold holdOutputFolder(const std::filesystem::path& outputRoot);
// Holds outputRoot at once, or answers nothing while another run holds it.
std::optional<OutputFolderHold> tryToHoldOutputFolder(const std::filesystem::path& outputRoot);

// Moves every staged item to its place below outputRoot, replacing the item of its name there,
// and removes the staging folder; the caller holds the output folder (`held`) from before it
// worked out what the move replaces. All or nothing: when one item cannot be put in place, those
// already moved go back, the items they replaced return and the folders made for them are
// removed. The error is a sentence for the log.
Status moveStagedOutputs(const StagedOutputs& staged, const std::filesystem::path& outputRoot,
                         const OutputFolderHold& held);

// Finishes or undoes the moves of runs into outputRoot whose process was killed, and removes
// their staging folders: the output folder is then exactly as before such a run or exactly its
// complete result. The first form holds the output folder meanwhile, and does nothing while
// another run holds it (that run's move is under way, and a move recovers first); start-up and
// the making of a staging folder call it. A run's move calls the second, holding the folder
// already, before it works out what it replaces.
void recoverAbandonedRuns(const std::filesystem::path& outputRoot);
void recoverAbandonedRuns(const std::filesystem::path& outputRoot, const OutputFolderHold& held);

}  // namespace qv::output
