#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CodecCommand.h"
#include "cli/Command.h"
#include "codec/CatalogueEntryResources.h"
#include "codec/CodecName.h"
#include "codec/ResourceCheck.h"
#include "codec/ResourceReader.h"

// `quorvane codec verify`: the driver's resources checked against the codec of a dump.
namespace qv::cli {

namespace {

struct VerifyOptions {
    CodecDumpOptions dump;
    std::vector<std::string> files;
    std::optional<std::string> entry;
    std::optional<int> layout;
};

int usage(const std::string& message) {
    std::fprintf(stderr, "quorvane codec verify: %s\n", message.c_str());
    return kUsage;
}

Result<codec::ResourceSet> resourcesToCheck(const VerifyOptions& options) {
    if (options.entry) {
        std::optional<plist::Dictionary> catalogue = loadRunCatalogue("codec verify");
        if (!catalogue) {
            return Error{"the catalogue cannot be read"};
        }
        return codec::catalogueEntryResources(*catalogue, *options.entry, *options.layout);
    }
    codec::ResourceSet set;
    for (const std::string& file : options.files) {
        if (Status read = codec::readResourceFile(file, set); !read) {
            return Error{read.error()};
        }
    }
    return set;
}

void printReport(const codec::CheckReport& report) {
    for (const std::string& line : codec::reportLines(report)) {
        std::printf("%s\n", line.c_str());
    }
    const std::size_t errors = report.count(codec::Finding::Severity::Error);
    const std::size_t warnings = report.count(codec::Finding::Severity::Warning);
    std::printf("%zu error%s, %zu warning%s\n", errors, errors == 1 ? "" : "s", warnings,
                warnings == 1 ? "" : "s");
}

int runVerify(const VerifyOptions& options) {
    if (options.entry.has_value() == !options.files.empty()) {
        return usage("give the resource files, or --entry NAME --layout N, not both");
    }
    if (options.entry.has_value() != options.layout.has_value()) {
        return usage("--entry NAME and --layout N go together");
    }
    Result<CodecDump> dump = loadCodecDump(options.dump);
    if (!dump) {
        std::fprintf(stderr, "quorvane codec verify: %s\n", dump.error().c_str());
        return kFailure;
    }
    const codec::Codec& codec = dump->codec();
    Result<codec::ResourceSet> resources = resourcesToCheck(options);
    if (!resources) {
        std::fprintf(stderr, "quorvane codec verify: %s\n", resources.error().c_str());
        return kFailure;
    }
    std::printf("%s\n", codec::codecLine(codec).c_str());
    const codec::CheckReport report = codec::checkResources(codec, *resources);
    printReport(report);
    return report.hasErrors() ? kFailure : kSuccess;
}

void setUpVerify(CLI::App& app, int& exitStatus) {
    auto options = std::make_shared<VerifyOptions>();
    CLI::App* verify = codecCommand(app).add_subcommand(
        "verify",
        "Check the driver's resources (a platform file, layout files, a hardware-config "
        "Info.plist; plain or .zlib) or a catalogue entry against the codec of a dump");
    addCodecDumpOptions(*verify, options->dump);
    verify
        ->add_option("FILES", options->files,
                     "Platforms.xml, layoutN.xml, Info.plist (plain or .zlib)")
        ->check(CLI::ExistingFile.description(""));
    verify
        ->add_option("--entry", options->entry,
                     "A catalogue entry (as quorvane list names it), as a patch run writes it")
        ->type_name("NAME");
    verify->add_option("--layout", options->layout, "The layout of the catalogue entry")
        ->type_name("N");
    verify->callback([options, &exitStatus] { exitStatus = runVerify(*options); });
}

const RegisterCommand registered(setUpVerify);

}  // namespace

}  // namespace qv::cli
