#include "platform/ExitCleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/TemporaryFolder.h"

namespace qv::cleanup {
namespace {

namespace fs = std::filesystem;

// A process whose main thread gives up and exits as soon as the first of its folders is removed
// (as a run does when its staging folder vanishes under a write), while the second, large one
// is still being removed.
pid_t startProcessThatExitsWhenItsFolderGoes(const fs::path& first, const fs::path& second,
                                             int signal) {
    const pid_t child = ::fork();
    if (child == 0) {
        // As a terminal starts it (a test runner may have the signal ignored).
        std::signal(signal, SIG_DFL);
        installSignalCleanup();
        removeOnSignal(first);
        removeOnSignal(second);
        std::ofstream(first / "ready") << "";
        std::error_code ec;
        while (fs::exists(first, ec)) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        std::exit(1);
    }
    return child;
}

TEST(ExitCleanup, AnExitDuringTheCleanupLeavesTheSignalAsTheExitStatus) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        test::TemporaryFolder root;
        const fs::path first = root / "staging";
        const fs::path second = root / "working";
        fs::create_directories(first);
        for (int folder = 0; folder < 20; ++folder) {
            fs::create_directories(second / std::to_string(folder));
            for (int file = 0; file < 100; ++file) {
                std::ofstream(second / std::to_string(folder) / std::to_string(file)) << file;
            }
        }
        const pid_t child = startProcessThatExitsWhenItsFolderGoes(first, second, signal);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(first / "ready") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(fs::exists(first / "ready"));
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_FALSE(fs::exists(first));
        EXPECT_FALSE(fs::exists(second));
    }
}

}  // namespace
}  // namespace qv::cleanup
