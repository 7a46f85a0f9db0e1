#include "platform/ExitCleanup.h"

#include <pthread.h>
#include <signal.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv::cleanup {

namespace {

// Never destroyed: the signal's thread may still use them while another thread runs exit().
std::mutex& registryMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::vector<std::filesystem::path>& registry() {
    static auto* folders = new std::vector<std::filesystem::path>;
    return *folders;
}

std::mutex& noticeMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::string& notice() {
    static auto* text = new std::string;
    return *text;
}

// "Interrupted", and what the interruption leaves, on standard error.
void sayInterrupted() {
    const std::lock_guard lock(noticeMutex());
    const std::string line =
        "\nInterrupted" + (notice().empty() ? std::string(".") : ": " + notice()) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

sigset_t cleanupSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        sigaddset(&set, signal);
    }
    return set;
}

// Set once a signal is being handled: from then on the process ends as that signal ends it.
std::atomic<bool> endingOnSignal{false};

// A thread that reaches exit() (main returning, say after a write into a folder that was just
// removed failed) while a signal is being handled waits here for the signal to end the process,
// so that its exit status never replaces the signal's.
void waitForTheSignalToEndTheProcess() {
    if (endingOnSignal) {
        for (;;) {
            ::pause();
        }
    }
}

[[noreturn]] void removeAndEnd(int signal) {
    endingOnSignal = true;
    // Held to the end of the process, so that no other thread makes or registers a folder after
    // the last removal.
    const std::lock_guard lock(registryMutex());
    sayInterrupted();
    // The other threads go on meanwhile, and a run may still be writing into a folder as it is
    // removed (it makes folders only within its own, never those again): a folder is removed
    // again until it stays gone, for a second at most.
    for (int attempt = 0; attempt < 100; ++attempt) {
        bool left = false;
        for (const auto& folder : registry()) {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
            left = left || std::filesystem::exists(folder, ec);
        }
        if (!left) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::signal(signal, SIG_DFL);
    const sigset_t set = cleanupSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    std::_Exit(128 + signal);
}

}  // namespace

void installSignalCleanup() {
    const sigset_t set = cleanupSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::atexit(waitForTheSignalToEndTheProcess);
    std::thread([set] {
        int signal = 0;
        while (sigwait(&set, &signal) != 0) {
        }
        removeAndEnd(signal);
    }).detach();
}

void removeOnSignal(const std::filesystem::path& folder) {
    const std::lock_guard lock(registryMutex());
    registry().push_back(folder);
}

std::optional<std::filesystem::path> makeRemovedOnSignal(
    const std::function<std::optional<std::filesystem::path>()>& make) {
    const std::lock_guard lock(registryMutex());
    auto made = make();
    if (made) {
        registry().push_back(*made);
    }
    return made;
}

void uninterrupted(const std::function<void()>& work) {
    const std::lock_guard lock(registryMutex());
    work();
}

void setInterruptionNotice(const std::string& text) {
    const std::lock_guard lock(noticeMutex());
    notice() = text;
}

bool interrupted() {
    return endingOnSignal;
}

void forget(const std::filesystem::path& folder) {
    const std::lock_guard lock(registryMutex());
    auto& folders = registry();
    folders.erase(std::remove(folders.begin(), folders.end(), folder), folders.end());
}

}  // namespace qv::cleanup
