#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cli/CodecCommand.h"
#include "cli/Command.h"
#include "codec/ResourceBuilder.h"
#include "codec/ResourceFolder.h"

// `quorvane codec resources`: the driver's resources for the codec of a dump.
namespace qv::cli {

namespace {

struct ResourcesOptions {
    CodecDumpOptions dump;
    std::int64_t layout = 0;
    std::string folder;
    std::optional<std::string> kext;
};

int runResources(const ResourcesOptions& options) {
    Result<CodecDump> dump = loadCodecDump(options.dump);
    if (!dump) {
        std::fprintf(stderr, "quorvane codec resources: %s\n", dump.error().c_str());
        return kFailure;
    }
    const codec::CodecResources resources = codec::buildResources(dump->codec(), options.layout);
    auto written = codec::writeResourceFolder(
        resources, options.folder,
        options.kext ? std::optional<std::filesystem::path>(*options.kext) : std::nullopt);
    if (!written) {
        std::fprintf(stderr, "quorvane codec resources: %s\n", written.error().c_str());
        return kFailure;
    }
    for (const auto& path : *written) {
        std::printf("%s\n", path.string().c_str());
    }
    return kSuccess;
}

void setUpResources(CLI::App& app, int& exitStatus) {
    auto options = std::make_shared<ResourcesOptions>();
    CLI::App* resources = codecCommand(app).add_subcommand(
        "resources",
        "Write Platforms.xml, layoutN.xml and the hardware-config Info.plist for the codec of "
        "a dump (docs/codec-resources.md says how)");
    addCodecDumpOptions(*resources, options->dump);
    resources->add_option("--layout", options->layout, "The layout id")
        ->type_name("N")
        ->required()
        ->check(CLI::Range(1, 65535));
    resources->add_option("-o,--output", options->folder, "The folder to write into")
        ->type_name("DIR")
        ->required();
    resources
        ->add_option("--kext", options->kext,
                     "Keep the other entries of this AppleHDA.kext's platform file and "
                     "hardware-config Info.plist")
        ->type_name("PATH");
    resources->callback([options, &exitStatus] { exitStatus = runResources(*options); });
}

const RegisterCommand registered(setUpResources);

}  // namespace

}  // namespace qv::cli
