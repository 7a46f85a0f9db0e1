/*
 * Builds an enabler kext for one layout id and writes it into the output folder. runEnabler first
 * refuses a bad layout id or an output folder inside a bundle, and both end with the usage status
 * before any session opens. Only then does it open a TerminalSession, which gives the paths and a
 * console. It checks that the output root has a desktop, hands a run::EnablerRequest to
 * run::buildEnabler, and prints the console's lines. setUpEnabler registers the subcommand, and
 * its callback stores runEnabler's status in the shared exit status.
 */
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cli/Command.h"
#include "cli/TerminalSession.h"
#include "run/Enabler.h"
#include "run/RequestCheck.h"
#include "run/RunMessages.h"
#include "selection/LayoutChooser.h"

// `quorvane enabler N`: an enabler kext for layout N in the output folder, as the enabler sheet
// builds it.
namespace qv::cli {

namespace {

// The layout stays as typed text so that runEnabler can give selection's own refusal. An absent
// output is passed to the session as absent.
struct EnablerOptions {
    std::string layout;
    std::optional<std::string> output;
};

int runEnabler(const EnablerOptions& options) {
    // Usage problems are told on standard error and return kUsage before the session prints
    // anything.
    if (!selection::parseLayoutId(options.layout)) {
        std::fprintf(stderr, "quorvane enabler: %s\n",
                     selection::layoutIdRefusal(options.layout).c_str());
        return kUsage;
    }
    if (options.output) {
        // The output folder is checked only when --output gave one.
        if (auto problem = run::outputInsideBundleProblem(*options.output)) {
            std::fprintf(stderr, "quorvane enabler: %s\n", problem->c_str());
            return kUsage;
        }
    }
    // The session is opened only once the command line is known to be good.
    TerminalSession session("quorvane enabler", options.output);
    const Paths& paths = session.paths();
    if (paths.outputRootLacksDesktop()) {
        session.console().appendText(run::noDesktopMessage(paths.desktop.string()), Color::Red);
        session.printLines();
        return kFailure;
    }
    // parseLayoutId succeeded above, so the dereference holds; the help text gives 1 to 4294967295
    // as the range, which fits in 32 bits.
    const run::EnablerRequest request{
        static_cast<std::uint32_t>(*selection::parseLayoutId(options.layout)), paths.outputRoot,
        paths.workArea, paths.resourcesFolder};
    auto built = run::buildEnabler(request, session.console());
    if (!built) {
        session.console().appendText(built.error(), Color::Red);
    } else {
        session.console().appendText("Written to " + built->string(), Color::White);
    }
    session.printLines();
    // The exit status follows the build alone: a written kext gives kSuccess, an error gives
    // kFailure.
    return built ? kSuccess : kFailure;
}

void setUpEnabler(CLI::App& app, int& exitStatus) {
    // The options live behind a shared pointer, so the callback's copy keeps them alive after
    // setUpEnabler returns; CLI11 writes the parsed values into them before the callback runs.
    auto options = std::make_shared<EnablerOptions>();
    CLI::App* enabler = app.add_subcommand(
        "enabler", "Build the enabler kext DUVIdovezi.kext for a layout id into the output folder");
    enabler->add_option("N", options->layout, "The layout id, a number from 1 to 4294967295")
        ->required();
    addOutputOption(*enabler, options->output);
    // exitStatus is captured by reference, so the int it names must outlive the parse.
    enabler->callback([options, &exitStatus] { exitStatus = runEnabler(*options); });
}

// Registering happens during static initialisation of this unit.
const RegisterCommand registered(setUpEnabler);

}  // namespace

}  // namespace qv::cli
