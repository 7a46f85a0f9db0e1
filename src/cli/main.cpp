#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/Command.h"
#include "cli/CommandTree.h"
#include "cli/NameMatching.h"
#include "platform/ExitCleanup.h"

namespace qv::cli {

std::vector<CommandSetup>& commandSetups() {
    static std::vector<CommandSetup> setups;
    return setups;
}

namespace {

// A first argument that is neither an option nor a subcommand: a usage error that suggests the
// nearest subcommand. Nothing when the argument is fine.
std::optional<std::string> unknownSubcommand(CLI::App& app, const std::string& word) {
    if (word.empty() || word.front() == '-') {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({})) {
        names.push_back(command->get_name());
    }
    if (std::find(names.begin(), names.end(), word) != names.end()) {
        return std::nullopt;
    }
    std::string message = "quorvane: unknown command \"" + word + "\"";
    const auto closest = closestNames(names, word, 1);
    message += closest.empty() ? "; the commands are listed by quorvane --help"
                               : "; did you mean \"" + closest.front() + "\"?";
    return message;
}

// The deepest subcommand the arguments chose, with its path ("codec show").
std::pair<const CLI::App*, std::string> chosenCommand(const CLI::App& app) {
    const CLI::App* command = &app;
    std::string path = "quorvane";
    for (;;) {
        const auto chosen = command->get_subcommands();
        if (chosen.empty()) {
            return {command, path};
        }
        command = chosen.front();
        path += " " + command->get_name();
    }
}

// An option the chosen subcommand does not take: a usage error that suggests the nearest of its
// options. Nothing when no such option was given.
std::optional<std::string> unknownOption(const CLI::App& app) {
    const auto [command, path] = chosenCommand(app);
    std::vector<std::string> names;
    for (const CLI::Option* option : command->get_options()) {
        for (const std::string& name : option->get_lnames()) {
            names.push_back("--" + name);
        }
    }
    for (const std::string& word : command->remaining()) {
        if (!word.starts_with("--")) {
            continue;
        }
        const std::string given = word.substr(0, word.find('='));
        std::string message = path + ": unknown option \"" + given + "\"";
        const auto closest = closestNames(names, given, 1);
        return message + (closest.empty() ? "; " + path + " --help lists them"
                                          : "; did you mean \"" + closest.front() + "\"?");
    }
    return std::nullopt;
}

}  // namespace

}  // namespace qv::cli

int main(int argc, char** argv) {
    // Before any thread starts: a signal then removes the working area and a run's staging.
    qv::cleanup::installSignalCleanup();
    CLI::App app{
        "Quorvane adapts Apple's HD Audio driver bundle (AppleHDA.kext) to an unsupported audio "
        "codec and writes the patched driver, a dummy driver, a boot-loader configuration, an "
        "enabler kext and DSDT patch texts into an output folder.",
        "quorvane"};
    app.set_version_flag("--version", std::string("quorvane ") + QV_VERSION);
    app.require_subcommand(0, 1);
    // Read by the build, which writes the manual pages and shell completions from it.
    bool printCommandTree = false;
    app.add_flag("--command-tree", printCommandTree, "Print the commands as JSON")->group("");
    app.footer(
        "Exit status: 0 on success, 1 when a command failed or printed an error, 2 for a usage "
        "error. Errors go to standard error; on a terminal errors show red and warnings yellow "
        "(not when NO_COLOR is set).");

    // CLI11's own errors carry the program's name, as every other error line does.
    app.failure_message([](const CLI::App* failed, const CLI::Error& error) {
        const std::string path = qv::cli::chosenCommand(*failed).second;
        return path + ": " + error.what() + "\nRun " + path + " --help for more information.\n";
    });

    int exitStatus = qv::cli::kSuccess;
    for (auto setup : qv::cli::commandSetups()) {
        setup(app, exitStatus);
    }
    if (argc < 2) {
        std::fputs(app.help().c_str(), stderr);
        return qv::cli::kUsage;
    }
    if (auto unknown = qv::cli::unknownSubcommand(app, argv[1])) {
        std::fprintf(stderr, "%s\n", unknown->c_str());
        return qv::cli::kUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ExtrasError& e) {
        if (auto unknown = qv::cli::unknownOption(app)) {
            std::fprintf(stderr, "%s\n", unknown->c_str());
            return qv::cli::kUsage;
        }
        app.exit(e);
        return qv::cli::kUsage;
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return qv::cli::kUsage;
    }
    if (printCommandTree) {
        std::fputs(qv::cli::commandTree(app).c_str(), stdout);
        return qv::cli::kSuccess;
    }
    return exitStatus;
}
