#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <vector>

// Subcommands of the `quorvane` program. Each command's file registers a setup function that
// adds its subcommand to the app; the subcommand's callback stores the exit status.
namespace qv::cli {

enum ExitStatus { kSuccess = 0, kFailure = 1, kUsage = 2 };

using CommandSetup = void (*)(CLI::App& app, int& exitStatus);

std::vector<CommandSetup>& commandSetups();

struct RegisterCommand {
    explicit RegisterCommand(CommandSetup setup) { commandSetups().push_back(setup); }
};

}  // namespace qv::cli
