/*
 * Implements `codec resources`. runResources checks the output folder and the layout option, loads
 * the dump and checks that the chosen codec can have resources. It then either writes an AppleALC
 * overlay through writeAppleAlcOverlay, or builds the resources for the given layout and writes
 * them into the output folder, optionally starting from a kext's own files. Each written path goes
 * to standard output on its own line, and refusals go to standard error in red. Usage problems
 * return kUsage, and failures while loading or writing return kFailure.
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "applealc/BoardOverlay.h"
#include "applealc/Overlay.h"
#include "cli/CodecCommand.h"
#include "cli/Command.h"
#include "cli/LayoutOption.h"
#include "codec/ResourceBuilder.h"
#include "codec/ResourceFolder.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "run/RequestCheck.h"

// `quorvane codec resources`: the driver's resources for the codec of a dump.
namespace qv::cli {

namespace {

struct ResourcesOptions {
    CodecDumpOptions dump;
    std::optional<std::int64_t> layout;
    std::string folder;
    std::optional<std::string> kext;
    std::optional<std::string> appleAlc;
};

// The board's own layout as an overlay of AppleALC's tree.
int writeAppleAlcOverlay(const ResourcesOptions& options, const CodecDump& dump,
                         TerminalSink& console) {
    // Takes the status as an argument because some refusals here are usage errors (2) and others
    // are write failures (1).
    auto refuse = [&console](const std::string& reason, int status) {
        console.append({"quorvane codec resources: " + reason + "\n", Color::Red});
        return status;
    };
    const codec::Codec& codec = dump.codec();
    TreeLoad load = loadAppleAlcTree(*options.appleAlc, "codec resources", codec);
    if (!load.tree) {
        return load.failure;
    }
    const applealc::Tree* tree = &*load.tree;
    // Gets the layout id from the tree and the optional --layout; the help text says that without
    // --layout it is the first free id from 11.
    const std::int64_t layout = applealc::boardLayoutId(*tree, codec, options.layout);
    // Checked before anything is written, so a refused overlay leaves the output folder untouched
    // and returns kUsage.
    if (auto refusal = applealc::boardOverlayRefusal(*tree, codec, layout, options.folder)) {
        return refuse(*refusal, kUsage);
    }
    auto written = applealc::writeOverlay(*tree, codec, layout, options.folder);
    if (!written) {
        return refuse(written.error(), kFailure);
    }
    for (const auto& path : *written) {
        std::printf("%s\n", path.string().c_str());
    }
    // After the written paths, one summary line about the overlay is printed in white.
    console.append(
        {applealc::boardOverlayLine(*tree, codec, layout, options.folder) + "\n", Color::White});
    return kSuccess;
}

int runResources(const ResourcesOptions& options) {
    TerminalSink console(stdout, stderr);
    auto refuse = [&console](const std::string& reason) {
        console.append({"quorvane codec resources: " + reason + "\n", Color::Red});
        return kFailure;
    };
    if (auto problem = run::outputInsideBundleProblem(options.folder)) {
        // The kFailure that refuse returns is discarded here because an output inside a bundle is
        // reported as a usage error (2).
        refuse(*problem);
        return kUsage;
    }
    // Without --applealc there is no way to pick a layout id, so --layout is required.
    if (!options.layout && !options.appleAlc) {
        refuse("--layout N is required (with --applealc it is the first free id from 11)");
        return kUsage;
    }
    Result<CodecDump> dump = loadCodecDump(options.dump);
    if (!dump) {
        return refuse(dump.error());
    }
    if (std::optional<std::string> why = codec::whyNoResources(dump->codec())) {
        // The hint to choose another codec is added only when the dump holds more than one codec.
        const bool others = dump->codecs.size() > 1;
        return refuse(*why + (others ? "; choose another codec of the dump with --address or "
                                       "--index"
                                     : ""));
    }
    if (options.appleAlc) {
        return writeAppleAlcOverlay(options, *dump, console);
    }
    const codec::CodecResources resources = codec::buildResources(dump->codec(), *options.layout);
    // A trailing separator leaves an empty filename. For example, "out/res/" normalizes to
    // "out/res/", whose parent_path is "out/res", the folder actually meant.
    std::filesystem::path folder = std::filesystem::path(options.folder).lexically_normal();
    if (!folder.has_filename()) {
        folder = folder.parent_path();
    }
    // Makes the output folder's parent before writing; a bare name such as "res" has no parent and
    // skips this step.
    if (folder.has_parent_path()) {
        if (Status made = files::createFolder(folder.parent_path(), true); !made) {
            return refuse(made.error());
        }
    }
    auto written = codec::writeResourceFolder(
        resources, folder,
        options.kext ? std::optional<std::filesystem::path>(*options.kext) : std::nullopt);
    if (!written) {
        return refuse(written.error());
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
        "Write the driver's resources for the codec of a dump into DIR: Platforms.xml with one "
        "path map, layoutN.xml and the hardware-config Info.plist with one HDAConfigDefault "
        "entry (codec-resources.md, in share/doc/quorvane where the program is installed, says "
        "how); all three or, on a failure, none");
    addCodecDumpOptions(*resources, options->dump);
    resources
        ->add_option("--layout", options->layout,
                     "The layout id (with --applealc, 11 or more and free for the codec in the "
                     "tree; the first free one when not given)")
        ->type_name("N")
        ->transform(layoutIdValidator());
    resources->add_option("-o,--output", options->folder, "The folder to write into")
        ->type_name("DIR")
        ->required()
        ->check(CLI::Validator(
            [](const std::string& folder) {
                // Rejects an empty -o at parse time; a non-empty returned string is CLI11's error
                // message.
                return folder.empty() ? std::string("-o: an empty name is no folder") : "";
            },
            ""));
    resources
        ->add_option("--kext", options->kext,
                     "Start Platforms.xml and Info.plist from this AppleHDA.kext's own files, "
                     "with their PathMaps and HDAConfigDefault replaced by the codec's one path "
                     "map and one entry")
        ->type_name("PATH")
        ->check(CLI::ExistingDirectory.description(""));
    addAppleAlcOption(*resources, options->appleAlc,
                      "AppleALC's tree (its Resources folder, or the source folder above it): "
                      "the output folder becomes an overlay of it, with the codec's folder "
                      "(layoutN.xml, PlatformsN.xml, its Info.plist), PinConfigs.kext with the "
                      "new entry, and README.txt; the tree's files keep their text but for the "
                      "added lines, so git diff over the tree shows only those; a new codec "
                      "folder is named after the model and takes its Patches from the tree's "
                      "folders of the codec or its vendor; the tree itself is never written");
    // --applealc and --kext cannot be combined; giving both is a parse error.
    resources->get_option("--applealc")->excludes("--kext");
    resources->callback([options, &exitStatus] { exitStatus = runResources(*options); });
}

const RegisterCommand registered(setUpResources);

}  // namespace

}  // namespace qv::cli
