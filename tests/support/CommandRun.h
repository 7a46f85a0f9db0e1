#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace qv::test {

struct CommandRun {
    int exitCode = -1;
    std::string output;  // standard output
};

// Quotes a word for the shell.
inline std::string shellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

enum class StandardError { Discarded, InOutput };

// Runs the quorvane program built beside the tests with the given arguments (and environment
// assignments placed before it, like "HOME=/x"), standard error to /dev/null or, with
// StandardError::InOutput, into the output with standard output.
inline CommandRun runQuorvane(const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment = {},
                              StandardError standardError = StandardError::Discarded) {
    std::string command;
    for (const auto& assignment : environment) {
        command += assignment.substr(0, assignment.find('=') + 1) +
                   shellQuoted(assignment.substr(assignment.find('=') + 1)) + " ";
    }
    command += shellQuoted(std::string(QV_RUNTIME_DIR) + "/quorvane");
    for (const auto& argument : arguments) {
        command += " " + shellQuoted(argument);
    }
    command += standardError == StandardError::Discarded ? " 2>/dev/null" : " 2>&1";
    CommandRun run;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
            run.output.append(buffer.data(), got);
        }
        int status = ::pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

}  // namespace qv::test
