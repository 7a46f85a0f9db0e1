#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "samplebundle/SampleBundle.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// The names in folder that start with prefix.
std::string named(const fs::path& folder, const std::string& prefix) {
    std::string names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().starts_with(prefix)) {
            names += entry.path().filename().string() + " ";
        }
    }
    return names;
}

bool anyNamed(const fs::path& folder, const std::string& prefix) {
    return !named(folder, prefix).empty();
}

// Starts `quorvane patch` on bundle into output, with the signal as a terminal leaves it; what
// it prints goes to root/said.
pid_t startRun(const fs::path& root, const fs::path& bundle, const fs::path& output, int signal) {
    const pid_t child = ::fork();
    if (child == 0) {
        // As a terminal starts it (a test runner may have the signal ignored).
        std::signal(signal, SIG_DFL);
        ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
        ::setenv("HOME", root.c_str(), 1);
        const std::string program = std::string(QV_RUNTIME_DIR) + "/quorvane";
        const int said = ::open((root / "said").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(said, 1);
        ::dup2(said, 2);
        ::execl(program.c_str(), program.c_str(), "patch", "--desktop", "ALC887", "--layout", "7",
                "--kext", bundle.c_str(), "-o", output.c_str(), nullptr);
        ::_exit(127);
    }
    return child;
}

// Stops the run once it has its staging folder, before it moves anything into place. False
// when the run got past that point first (a machine fast enough for the bundle's size).
bool stopWhileStaging(pid_t child, const fs::path& outputParent) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string staging;
    while ((staging = named(outputParent, ".OstrelAudio.staging-")).empty() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(child, SIGSTOP);
    // Looked at, not reaped: the caller waits for the end of the process.
    siginfo_t info{};
    if (staging.empty() || ::waitid(P_PID, child, &info, WSTOPPED | WEXITED | WNOWAIT) != 0 ||
        info.si_code != CLD_STOPPED) {
        return false;
    }
    staging.pop_back();
    std::error_code ec;
    return !fs::exists(outputParent / staging / ".moves", ec) &&
           !fs::exists(outputParent / "OstrelAudio", ec);
}

// A run ended by a signal removes its working copy and its staging folder before the process
// ends, and the process ends as the signal ends it.
TEST(InterruptedRun, SignalsRemoveTheWorkingAreaAndTheStagingFolder) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(strsignal(signal));
        bool interrupted = false;
        // A larger executable makes a longer run, until the signal lands while it is staging.
        for (std::size_t megabytes = 48; !interrupted && megabytes <= 384; megabytes *= 2) {
            qv::test::TemporaryFolder root;
            const fs::path temporary = root / "tmp";
            const fs::path bundle = root / "AppleHDA.kext";
            fs::create_directories(temporary);
            qv::sample::BundleOptions options;
            options.executableSize = megabytes * 1024 * 1024;
            ASSERT_TRUE(qv::sample::writeBundle(bundle, options).ok());
            const fs::path output = root / "out" / "OstrelAudio";

            const pid_t child = startRun(root.path(), bundle, output, signal);
            interrupted = stopWhileStaging(child, root / "out");
            if (interrupted) {
                ASSERT_TRUE(anyNamed(temporary, "quorvane-")) << "the run has its working area";
                ::kill(child, signal);
            }
            ::kill(child, SIGCONT);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            if (!interrupted) {
                continue;
            }
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
            EXPECT_EQ(named(temporary, "quorvane-"), "") << "the working area is removed";
            EXPECT_FALSE(anyNamed(root / "out", ".OstrelAudio.staging-"))
                << "the staging folder is removed";
            EXPECT_FALSE(fs::exists(output)) << "nothing of the run reached the output folder";
            std::ifstream saidFile(root / "said");
            const std::string said((std::istreambuf_iterator<char>(saidFile)),
                                   std::istreambuf_iterator<char>());
            EXPECT_NE(said.find("\nInterrupted: nothing of this run was written to " +
                                output.string() + ".\n"),
                      std::string::npos)
                << said;
            for (const char* failure : {"Problem", "aborting", "Error"}) {
                EXPECT_EQ(said.find(failure), std::string::npos)
                    << "no step fails because of the interruption:\n"
                    << said;
            }
        }
        EXPECT_TRUE(interrupted) << "no run was still staging when the signal came";
    }
}

}  // namespace
