#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cli/Command.h"
#include "cli/ControllerSession.h"
#include "selection/LayoutChooser.h"

// `quorvane enabler N`: the enabler sheet's path, an enabler kext for layout N in the output
// folder.
namespace qv::cli {

namespace {

struct EnablerOptions {
    std::string layout;
    std::optional<std::string> output;
};

int runEnabler(const EnablerOptions& options) {
    if (!selection::parseLayoutId(options.layout)) {
        std::fprintf(stderr, "quorvane enabler: %s\n",
                     selection::layoutIdRefusal(options.layout).c_str());
        return kUsage;
    }
    ControllerSession session(options.output);
    AppDelegate& app = session.app();
    app.showDUVIdoveziWindow(&app.genEnablerButton);
    app.mainQueue.drain();
    app.DUVIdoveziTextField.setStringValue(options.layout);
    app.controlTextDidChange(app.DUVIdoveziTextField);
    app.endDUVIdoveziWindow(&app.genEnablerButton);
    app.mainQueue.drain();
    return session.loggedFailure() ? kFailure : kSuccess;
}

void setUpEnabler(CLI::App& app, int& exitStatus) {
    auto options = std::make_shared<EnablerOptions>();
    CLI::App* enabler = app.add_subcommand(
        "enabler", "Build the enabler kext DUVIdovezi.kext for a layout id into the output folder");
    enabler->add_option("N", options->layout, "The layout id, a number from 1 to 4294967295")
        ->required();
    addOutputOption(*enabler, options->output);
    enabler->callback([options, &exitStatus] { exitStatus = runEnabler(*options); });
}

const RegisterCommand registered(setUpEnabler);

}  // namespace

}  // namespace qv::cli
