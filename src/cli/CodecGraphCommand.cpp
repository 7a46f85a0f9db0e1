#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CodecCommand.h"
#include "cli/Command.h"
#include "codec/GraphDrawing.h"
#include "codec/ResourceChains.h"
#include "platform/Files.h"

// `quorvane codec graph`: the chosen codec of a dump drawn as its codec graph (SVG, PNG or
// Graphviz's own text).
namespace qv::cli {

namespace {

struct GraphOptions {
    CodecDumpOptions dump;
    std::string output;
    std::string resources;
};

int runGraph(const GraphOptions& options) {
    const std::optional<codec::GraphFormat> format = codec::graphFormatForPath(options.output);
    if (!format) {
        std::fprintf(
            stderr, "quorvane codec graph: %s: the picture's name must end in .svg, .png or .dot\n",
            options.output.c_str());
        return kUsage;
    }
    Result<CodecDump> dump = loadCodecDump(options.dump);
    if (!dump) {
        std::fprintf(stderr, "quorvane codec graph: %s\n", dump.error().c_str());
        return kFailure;
    }
    std::vector<std::vector<codec::NodeId>> chains;
    if (!options.resources.empty()) {
        Result<std::vector<std::vector<codec::NodeId>>> read =
            codec::resourceChains(options.resources);
        if (!read) {
            std::fprintf(stderr, "quorvane codec graph: %s\n", read.error().c_str());
            return kFailure;
        }
        chains = std::move(*read);
    }
    Result<codec::GraphPicture> picture = codec::drawCodecGraph(dump->codec(), *format, chains);
    if (!picture) {
        std::fprintf(stderr, "quorvane codec graph: %s\n", picture.error().c_str());
        return kFailure;
    }
    if (picture->simplification) {
        std::printf("Simplified: %s\n", picture->simplification->c_str());
    }
    if (Status written = files::writeTextAtomically(options.output, picture->bytes); !written) {
        std::fprintf(stderr, "quorvane codec graph: %s\n", written.error().c_str());
        return kFailure;
    }
    std::printf("Wrote the graph of codec 0x%08x at address %u to %s\n", dump->codec().vendorId,
                dump->codec().address, options.output.c_str());
    return kSuccess;
}

void setupGraph(CLI::App& app, int& exitStatus) {
    auto options = std::make_shared<GraphOptions>();
    CLI::App* graph = codecCommand(app).add_subcommand(
        "graph", "Draw the codec graph of a dump as a picture (laid out by Graphviz)");
    addCodecDumpOptions(*graph, options->dump);
    graph
        ->add_option("-o,--output", options->output, "The picture to write: FILE.svg, .png or .dot")
        ->type_name("FILE")
        ->required();
    graph
        ->add_option("--resources", options->resources,
                     "Highlight the chains of these resources: a folder with Platforms.xml (or "
                     ".zlib), or a platform file")
        ->type_name("PATH")
        ->check(CLI::ExistingPath.description(""));
    graph->callback([options, &exitStatus] { exitStatus = runGraph(*options); });
}

RegisterCommand registerGraph(&setupGraph);

}  // namespace

}  // namespace qv::cli
