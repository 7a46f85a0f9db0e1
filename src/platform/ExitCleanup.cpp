#include "platform/ExitCleanup.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace qv::cleanup {

namespace {

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::filesystem::path>& registry() {
    static std::vector<std::filesystem::path> folders;
    return folders;
}

sigset_t cleanupSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        sigaddset(&set, signal);
    }
    return set;
}

[[noreturn]] void removeAndEnd(int signal) {
    {
        const std::lock_guard lock(registryMutex());
        for (const auto& folder : registry()) {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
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

void forget(const std::filesystem::path& folder) {
    const std::lock_guard lock(registryMutex());
    auto& folders = registry();
    folders.erase(std::remove(folders.begin(), folders.end(), folder), folders.end());
}

}  // namespace qv::cleanup
