/*
 * Runs `codec verify`: CLI11 fills a shared VerifyOptions, and on invocation runVerify checks that
 * exactly one resource source was given, resolves a catalogue entry name if there is one, loads
 * the dump, gathers the resources and prints the check report. Resources come either from the
 * named files, all read into one ResourceSet, or from the catalogue entry for the layout, never
 * from both. Only errors in the report make the exit status a failure, so warnings alone still
 * succeed.
 */
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CodecCommand.h"
#include "cli/Command.h"
#include "cli/EntryName.h"
#include "cli/LayoutOption.h"
#include "codec/CatalogueEntryResources.h"
#include "codec/CodecName.h"
#include "codec/ResourceCheck.h"
#include "codec/ResourceReader.h"

// `quorvane codec verify`: the driver's resources checked against the codec of a dump.
namespace qv::cli {

namespace {

// Entry and layout stay empty unless given, which is how runVerify tells the catalogue mode from
// the file mode.
struct VerifyOptions {
    CodecDumpOptions dump;
    std::vector<std::string> files;
    std::optional<std::string> entry;
    std::optional<std::int64_t> layout;
};

int usage(const std::string& message) {
    std::fprintf(stderr, "quorvane codec verify: %s\n", message.c_str());
    return kUsage;
}

// The resources of the named files, or of the catalogue entry (its full name) for the layout.
Result<codec::ResourceSet> resourcesToCheck(const VerifyOptions& options,
                                            const std::optional<plist::Dictionary>& catalogue,
                                            const std::string& entry) {
    if (catalogue) {
        // Only reached when runVerify loaded a catalogue, which it does only when --entry and
        // --layout were both given, so dereferencing the layout is covered by its earlier check.
        return codec::catalogueEntryResources(*catalogue, entry, *options.layout);
    }
    codec::ResourceSet set;
    // Every file adds to the same set, in the order given; the first failing read ends the loop
    // and its message becomes the error, and nothing read so far is returned.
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
    // Example: one error and three warnings print "1 error, 3 warnings".
    const std::size_t errors = report.count(codec::Finding::Severity::Error);
    const std::size_t warnings = report.count(codec::Finding::Severity::Warning);
    std::printf("%zu error%s, %zu warning%s\n", errors, errors == 1 ? "" : "s", warnings,
                warnings == 1 ? "" : "s");
}

int runVerify(const VerifyOptions& options) {
    // Both given makes true == true and neither given makes false == false, so both cases are
    // refused and only exactly one source passes.
    if (options.entry.has_value() == !options.files.empty()) {
        return usage("give the resource files, or --entry NAME --layout N, not both");
    }
    // With one but not the other the two has_value results differ; this keeps *options.layout safe
    // wherever an entry is set.
    if (options.entry.has_value() != options.layout.has_value()) {
        return usage("--entry NAME and --layout N go together");
    }
    // The entry is named as patch takes it; a name that stands for none is the caller's mistake.
    std::optional<plist::Dictionary> catalogue;
    std::string entry;
    if (options.entry) {
        catalogue = loadRunCatalogue("codec verify");
        if (!catalogue) {
            std::fputs("quorvane codec verify: the catalogue cannot be read\n", stderr);
            return kFailure;
        }
        Result<std::string> name = catalogueEntryName(*catalogue, *options.entry);
        if (!name) {
            return usage(name.error());
        }
        entry = *name;
    }
    // The dump is loaded only after the entry name resolves, so a bad name ends with usage status
    // 2 before any dump is read.
    Result<CodecDump> dump = loadCodecDump(options.dump);
    if (!dump) {
        std::fprintf(stderr, "quorvane codec verify: %s\n", dump.error().c_str());
        return kFailure;
    }
    const codec::Codec& codec = dump->codec();
    Result<codec::ResourceSet> resources = resourcesToCheck(options, catalogue, entry);
    if (!resources) {
        std::fprintf(stderr, "quorvane codec verify: %s\n", resources.error().c_str());
        return kFailure;
    }
    std::printf("%s, codec ID 0x%08x at address %u\n", codec::codecDisplayName(codec).c_str(),
                codec.vendorId, codec.address);
    if (options.entry) {
        std::printf("The catalogue entry \"%s\", layout %s\n", entry.c_str(),
                    std::to_string(*options.layout).c_str());
    }
    const codec::CheckReport report = codec::checkResources(codec, *resources);
    printReport(report);
    // A report with warnings but no errors still exits with success.
    return report.hasErrors() ? kFailure : kSuccess;
}

void setUpVerify(CLI::App& app, int& exitStatus) {
    // Shared so the options outlive this function and stay alive in the callback, which runs after
    // parsing.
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
        ->add_option(
            "--entry", options->entry,
            "A catalogue entry, as a patch run writes it: its name or its model alone, in any "
            "case, as patch --desktop and --laptop take it (\"ALC892\")")
        ->type_name("NAME");
    verify->add_option("--layout", options->layout, "The layout of the catalogue entry")
        ->type_name("N")
        ->transform(layoutIdValidator());
    verify->callback([options, &exitStatus] { exitStatus = runVerify(*options); });
}

// Built during static initialisation, adding setUpVerify to the list of command setups before main
// builds the app.
const RegisterCommand registered(setUpVerify);

}  // namespace

}  // namespace qv::cli
