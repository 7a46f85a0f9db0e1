/*
 * Implements `codec graph`. runGraph checks the output's file extension and the pairing of
 * --layout with --resources, then loads the dump and, when --resources is given, reads the chains
 * to highlight. The graph drawing code renders the chosen codec and the bytes are written
 * atomically to the output. The chains come from one layout with --layout, otherwise from every
 * platform file of the resources, with a line on standard output saying which. Usage mistakes
 * return kUsage, and failures to read or write return kFailure.
 */
#include <cstdint>
#include <cstdio>
#include <filesystem>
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
    std::optional<std::int64_t> layout;
};

// Prints the message under the subcommand's name and returns kUsage, for option mistakes found
// after parsing.
int usage(const std::string& message) {
    std::fprintf(stderr, "quorvane codec graph: %s\n", message.c_str());
    return kUsage;
}

// The chains to highlight: one layout's, else those of every platform file, said aloud where
// there are several, since the picture then shows their union.
Result<std::vector<std::vector<codec::NodeId>>> highlightedChains(const GraphOptions& options) {
    if (options.layout) {
        Result<codec::LayoutChains> layout =
            codec::layoutChains(options.resources, *options.layout);
        if (!layout) {
            return Error{layout.error()};
        }
        std::printf("Highlighted: the chains of layout %lld (%s, %s)\n",
                    static_cast<long long>(*options.layout), layout->layoutFile.c_str(),
                    layout->platformFile.c_str());
        return std::move(layout->chains);
    }
    const std::vector<std::filesystem::path> files = codec::platformFiles(options.resources);
    // The file names are listed only when there are several, for example "Platforms.xml,
    // Platforms2.xml", because the picture then shows their chains merged.
    if (files.size() > 1) {
        std::string names;
        for (const std::filesystem::path& file : files) {
            // A comma separator is added before every name except the first.
            names += (names.empty() ? "" : ", ") + file.filename().string();
        }
        std::printf(
            "Highlighted: the chains of all %zu platform files together (%s); --layout N "
            "highlights one layout's\n",
            files.size(), names.c_str());
    }
    return codec::resourceChains(options.resources);
}

int runGraph(const GraphOptions& options) {
    // The format is checked before the dump is read, so a wrong extension costs no parsing work.
    const std::optional<codec::GraphFormat> format = codec::graphFormatForPath(options.output);
    if (!format) {
        std::fprintf(
            stderr, "quorvane codec graph: %s: the picture's name must end in .svg, .png or .dot\n",
            options.output.c_str());
        return kUsage;
    }
    // --layout needs --resources to be a folder: an empty --resources or a single file fails
    // is_directory and is reported as a usage error.
    if (options.layout && !std::filesystem::is_directory(options.resources)) {
        return usage("--layout N needs --resources FOLDER, the folder of the layout's files");
    }
    Result<CodecDump> dump = loadCodecDump(options.dump);
    if (!dump) {
        std::fprintf(stderr, "quorvane codec graph: %s\n", dump.error().c_str());
        return kFailure;
    }
    std::vector<std::vector<codec::NodeId>> chains;
    // Without --resources no chains are highlighted and the plain graph is drawn.
    if (!options.resources.empty()) {
        Result<std::vector<std::vector<codec::NodeId>>> read = highlightedChains(options);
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
    // When the drawing code simplified the graph, that is reported before the file is written.
    if (picture->simplification) {
        std::printf("Simplified: %s\n", picture->simplification->c_str());
    }
    if (Status written = files::writeTextAtomically(options.output, picture->bytes); !written) {
        std::fprintf(stderr, "quorvane codec graph: %s\n", written.error().c_str());
        return kFailure;
    }
    // The vendor id is printed as eight hex digits, followed by the codec's address.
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
                     "Highlight the chains of these resources: a platform file, or a folder "
                     "with Platforms.xml (or .zlib); of a folder with several platform files "
                     "(Platforms*), the chains of all of them together")
        ->type_name("PATH")
        ->check(CLI::ExistingPath.description(""));
    graph
        ->add_option("--layout", options->layout,
                     "Highlight only the chains of layout N of the --resources folder: those of "
                     "the path maps layoutN.xml names, in PlatformsN.xml, else Platforms.xml, "
                     "else the folder's one platform file")
        ->type_name("N");
    graph->callback([options, &exitStatus] { exitStatus = runGraph(*options); });
}

// Adds `codec graph` under the shared `codec` group through this static registration.
RegisterCommand registerGraph(&setupGraph);

}  // namespace

}  // namespace qv::cli
