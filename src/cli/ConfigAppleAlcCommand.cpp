#include "cli/ConfigAppleAlcCommand.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "cli/Command.h"
#include "cli/DevicePathOption.h"
#include "cli/LayoutOption.h"
#include "cli/SysfsOption.h"
#include "opencore/AppleAlcRoute.h"
#include "opencore/ConfigKind.h"
#include "opencore/DevicePath.h"
#include "output/KnownCodecs.h"
#include "output/OpenCoreOutput.h"
#include "platform/Console.h"
#include "plist/Codec.h"

// `quorvane config applealc`: a merged copy of a boot loader's configuration for the AppleALC
// route, the user's file left as it is.
namespace qv::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* kDefaultOutput = "config.plist";

struct AppleAlcOptions {
    std::string file;
    std::int64_t layout = 0;
    std::optional<std::string> output;
    std::optional<std::string> devicePath;
    std::string sysfsRoot = "/sys";
};

int usageError(const std::string& message) {
    std::fprintf(stderr, "quorvane config applealc: %s\n", message.c_str());
    return kUsage;
}

// Why the merged copy cannot go to out: it is the user's file, a folder, or (not named with -o)
// a file already there. Nothing when it can.
std::optional<std::string> outputProblem(const AppleAlcOptions& options, const fs::path& out) {
    std::error_code error;
    if (fs::equivalent(options.file, out, error)) {
        return out.string() +
               " is your configuration itself, which is never written: name "
               "another file with -o";
    }
    if (fs::is_directory(out, error)) {
        return out.string() + " is a folder: name the file to write with -o";
    }
    if (!options.output && fs::exists(out, error)) {
        return out.string() +
               " already exists in the current folder and is not replaced unless named: name "
               "the file to write with -o";
    }
    return std::nullopt;
}

// Where the controller's path came from, for the first line.
std::string pathSource(const opencore::AppleAlcConfig& route,
                       output::DevicePathChoice::Source source) {
    using Source = output::DevicePathChoice::Source;
    if (route.devicePathFromConfig) {
        return "the controller your configuration already gives a layout-id";
    }
    switch (source) {
        case Source::Given:
            return "the controller given with --device-path";
        case Source::Machine:
            return "this machine's HD Audio controller";
        case Source::UserConfig:
        case Source::Assumed:
            break;
    }
    return "assumed";
}

int run(const AppleAlcOptions& options) {
    auto config = plist::readDictionaryFile(options.file);
    if (!config) {
        return usageError(config.error());
    }
    const opencore::ConfigKind kind = opencore::configKind(config->root);
    if (kind == opencore::ConfigKind::Unknown) {
        return usageError(options.file +
                          " is neither an OpenCore nor a Clover configuration (its top-level "
                          "keys are neither boot loader's)");
    }
    const fs::path out = options.output.value_or(kDefaultOutput);
    if (auto problem = outputProblem(options, out)) {
        return usageError(*problem);
    }
    const auto device =
        output::chooseDevicePath(options.devicePath, options.sysfsRoot, std::nullopt, std::nullopt);
    const opencore::AppleAlcRequest request{options.layout, device.path, output::knownCodecIds()};
    const std::string loader = kind == opencore::ConfigKind::OpenCore ? "OpenCore" : "Clover";
    TerminalSink sink(stdout, stderr);
    auto route = opencore::appleAlcConfig(config->root, request);
    if (!route) {
        sink.append(
            {"Refusing " + options.file + ", because " + route.error() + ".\n", Color::Red});
        return kFailure;
    }
    std::printf("%s (%s configuration): layout-id %lld for the HD Audio controller at %s (%s).\n",
                options.file.c_str(), loader.c_str(), static_cast<long long>(options.layout),
                route->devicePath.c_str(), pathSource(*route, device.source).c_str());
    std::fflush(stdout);
    if (!route->devicePathFromConfig &&
        device.source == output::DevicePathChoice::Source::Assumed) {
        sink.append({std::string("No HD Audio controller found on this machine and none in your "
                                 "configuration with a layout-id: the layout-id is assumed to go "
                                 "to ") +
                         output::kAssumedDevicePath +
                         ". Give the controller's path with --device-path (quorvane detect shows "
                         "it on the machine).\n",
                     Color::Yellow});
    }
    if (route->devicePathFromConfig && options.devicePath &&
        !opencore::sameDevicePath(*options.devicePath, route->devicePath)) {
        sink.append({"--device-path " + *options.devicePath +
                         " is not used: your configuration already gives the controller at " +
                         route->devicePath +
                         " a layout-id. Correct that entry's path in your configuration if it "
                         "is not the HD Audio controller.\n",
                     Color::Yellow});
    }
    for (const opencore::Mend& change : route->changes) {
        sink.append({"Your " + loader +
                         " config.plist, in the merged copy: " + opencore::mendText(change) + "\n",
                     Color::Yellow});
    }
    for (const std::string& step : route->userSteps) {
        sink.append({step + "\n", Color::Yellow});
    }
    if (auto written = plist::writeFile(out, route->config, config->format); !written) {
        sink.append({"Error writing " + out.string() + ": " + written.error() + "\n", Color::Red});
        return kFailure;
    }
    std::printf("%s%s written; %s is unchanged. It goes to EFI/%s/config.plist.\n",
                route->changes.empty() ? "Nothing to change: the copy " : "The merged copy ",
                out.string().c_str(), options.file.c_str(),
                kind == opencore::ConfigKind::OpenCore ? "OC" : "CLOVER");
    return kSuccess;
}

}  // namespace

void addConfigAppleAlc(CLI::App& config, int& exitStatus) {
    auto options = std::make_shared<AppleAlcOptions>();
    CLI::App* command = config.add_subcommand(
        "applealc",
        "Write a copy of an OpenCore or Clover config.plist set up for AppleALC: layout-id N at "
        "the HD Audio controller, alcid= removed from the boot arguments, Lilu and AppleALC "
        "enabled (Lilu first), the enabler kext and the codec-ID patches of a Quorvane run "
        "switched off; each change is listed and your file is not changed");
    command->add_option("CONFIG", options->file, "The OpenCore or Clover config.plist")
        ->required()
        ->check(CLI::ExistingFile);
    command->add_option("--layout", options->layout, "The AppleALC layout id to select")
        ->required()
        ->type_name("N")
        ->check(layoutIdValidator());
    command
        ->add_option("-o,--output", options->output,
                     "The file to write (default: config.plist in the current folder, which "
                     "must not exist yet); never your configuration itself")
        ->type_name("FILE");
    command
        ->add_option("--device-path", options->devicePath,
                     "The HD Audio controller's device path when no entry of the configuration "
                     "has a layout-id (default: this machine's, as detect shows it)")
        ->type_name("DEVICE-PATH")
        ->check(devicePathValidator());
    addSysfsOption(*command, options->sysfsRoot);
    command->callback([options, &exitStatus] { exitStatus = run(*options); });
}

}  // namespace qv::cli
