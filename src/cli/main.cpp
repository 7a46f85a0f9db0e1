#include <cstdio>

#include "cli/Command.h"
#include "cli/CommandTree.h"

namespace qv::cli {

std::vector<CommandSetup>& commandSetups() {
    static std::vector<CommandSetup> setups;
    return setups;
}

}  // namespace qv::cli

int main(int argc, char** argv) {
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

    int exitStatus = qv::cli::kSuccess;
    for (auto setup : qv::cli::commandSetups()) {
        setup(app, exitStatus);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return qv::cli::kUsage;
    }
    if (printCommandTree) {
        std::fputs(qv::cli::commandTree(app).c_str(), stdout);
        return qv::cli::kSuccess;
    }
    if (argc < 2) {
        std::fputs(app.help().c_str(), stdout);
    }
    return exitStatus;
}
