#pragma once

#include <filesystem>

// What a process removes when a signal ends it: its working area and the staging folder of a
// run under way, so that an interrupted run leaves nothing behind.
namespace qv::cleanup {

// Blocks SIGINT, SIGTERM, SIGHUP and SIGPIPE in the calling thread, and so in every thread
// started after it, and starts a thread that waits for them: on one, it removes every folder
// registered, then ends the process as the signal would have. Call it first thing in main(),
// before any other thread starts.
void installSignalCleanup();

// Registers a folder to remove if a signal ends the process, and forgets it again.
void removeOnSignal(const std::filesystem::path& folder);
void forget(const std::filesystem::path& folder);

}  // namespace qv::cleanup
