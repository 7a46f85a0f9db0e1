#include <cstdio>
#include <memory>

#include "cli/CodecCommand.h"
#include "cli/Command.h"
#include "codec/CodecShow.h"

// `quorvane codec show`: the chosen codec of a dump with its pin table and the paths of its
// wired pins, or every codec of the text as JSON.
namespace qv::cli {

namespace {

struct ShowOptions {
    CodecDumpOptions dump;
    bool json = false;
};

int runShow(const ShowOptions& options) {
    Result<CodecDump> dump = loadCodecDump(options.dump);
    if (!dump) {
        std::fprintf(stderr, "quorvane codec show: %s\n", dump.error().c_str());
        return kFailure;
    }
    const std::string text =
        options.json ? codec::codecsJson(dump->codecs) : codec::codecShowText(dump->codec());
    std::fputs(text.c_str(), stdout);
    return kSuccess;
}

void setupShow(CLI::App& app, int& exitStatus) {
    auto options = std::make_shared<ShowOptions>();
    CLI::App* show = codecCommand(app).add_subcommand(
        "show", "Show a codec of a dump: IDs, address, pin table and the path of every wired pin");
    addCodecDumpOptions(*show, options->dump);
    show->add_flag("--json", options->json, "Every codec of the text as JSON, in text order");
    show->callback([options, &exitStatus] { exitStatus = runShow(*options); });
}

RegisterCommand registerShow(&setupShow);

}  // namespace

}  // namespace qv::cli
