#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// What a process removes when a signal ends it: its working area and the staging folder of a
// run under way, so that an interrupted run leaves nothing behind.
namespace qv::cleanup {

// Blocks SIGINT, SIGTERM, SIGHUP and SIGPIPE in the calling thread, and so in every thread
// started after it, and starts a thread that waits for them: on one, it removes every folder
// registered, then ends the process as the signal would have (a thread that calls exit()
// meanwhile waits for it, so the exit status is always the signal's). Call it first thing in
// main(), before any other thread starts.
void installSignalCleanup();

// Registers a folder to remove if a signal ends the process, and forgets it again.
void removeOnSignal(const std::filesystem::path& folder);
// Makes a folder with make (which answers its path, or none) and registers it, with no moment
// between the two at which a signal could leave it behind.
std::optional<std::filesystem::path> makeRemovedOnSignal(
    const std::function<std::optional<std::filesystem::path>()>& make);
void forget(const std::filesystem::path& folder);
// What an interruption leaves, said on standard error after "Interrupted" when a signal ends the
// process (the work under way sets it as it goes; empty says nothing more). Callable within
// uninterrupted work, so that it changes together with what the work did.
void setInterruptionNotice(const std::string& notice);
// Whether a signal is ending the process: from then on the work's own lines are not shown, for
// what fails then fails because of the interruption.
bool interrupted();
// Runs work (a move into the user's folder, quick and all or nothing) to its end before a signal
// that arrives meanwhile removes anything and ends the process.
void uninterrupted(const std::function<void()>& work);

}  // namespace qv::cleanup
