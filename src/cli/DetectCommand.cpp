#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cli/Command.h"
#include "cli/SysfsOption.h"
#include "hardware/Getcodecid.h"
#include "hardware/HardwareReport.h"

// `quorvane detect`: the hardware report of the start-up screen and the codec ID the manual
// entry would propose.
namespace qv::cli {

namespace {

struct DetectOptions {
    std::string sysfsRoot = "/sys";
    std::string voodooDump;
};

int runDetect(const DetectOptions& options) {
    std::optional<std::filesystem::path> dump;
    if (!options.voodooDump.empty()) {
        dump = options.voodooDump;
    }
    const qv::hardware::HardwareReport report =
        qv::hardware::hardwareReport(Getcodecid::getCodecIdList(options.sysfsRoot, dump));
    std::printf("%s\n\nProposed codec ID: %s\n", report.text.c_str(),
                report.proposal.value_or("none").c_str());
    return kSuccess;
}

void setupDetect(CLI::App& app, int& exitStatus) {
    auto options = std::make_shared<DetectOptions>();
    CLI::App* detect =
        app.add_subcommand("detect",
                           "Detect the machine's HD Audio codecs, show the hardware report and the "
                           "proposed codec ID");
    addSysfsOption(*detect, options->sysfsRoot);
    detect
        ->add_option("--voodoo-dump", options->voodooDump,
                     "A VoodooHDA dump text whose \"Codec ID:\" lines are read as well")
        ->type_name("FILE")
        ->check(CLI::ExistingFile.description(""));
    detect->callback([options, &exitStatus] { exitStatus = runDetect(*options); });
}

RegisterCommand registerDetect(&setupDetect);

}  // namespace

}  // namespace qv::cli
