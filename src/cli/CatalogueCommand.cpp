/*
 * Registers the `catalogue` subcommand with two children. `build` reads a source folder into a
 * catalogue dictionary, packs it with a version number, writes it to the output path and prints
 * the desktop and laptop entry counts. `dump` loads a catalogue file and writes its XML
 * property-list serialization to standard output. Both children share one CatalogueOptions, held
 * by a shared pointer that their callbacks capture so it outlives setup, and each callback stores
 * its result in the exit status passed in by reference. Every failure goes through fail, which
 * prints to standard error and returns kFailure.
 */
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueSource.h"
#include "cli/Command.h"
#include "plist/Codec.h"

// `quorvane catalogue build|dump`: the maintainers' tools for the patch catalogue file.
namespace qv::cli {

namespace {

struct CatalogueOptions {
    std::string source;
    std::string output;
    // Starts at 1 when --version is not given; capture_default_str makes the help text show that
    // default.
    std::int64_t version = 1;
    std::string file;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "quorvane catalogue: %s\n", message.c_str());
    return kFailure;
}

// Returns 0 when the catalogue has no such section, so the summary still prints, for example "0
// laptop entries", instead of failing.
std::size_t sectionSize(const plist::Dictionary& catalogue, const char* section) {
    const plist::Dictionary* entries = catalogue.dict(section);
    return entries ? entries->size() : 0;
}

int build(const CatalogueOptions& options) {
    Result<plist::Dictionary> catalogue = catalogue::readCatalogueSource(options.source);
    if (!catalogue) {
        return fail(catalogue.error());
    }
    Result<plist::Dictionary> file = catalogue::packCatalogue(*catalogue, options.version);
    if (!file) {
        return fail(file.error());
    }
    // The counts printed below come from the source dictionary read in the first step, not from
    // the packed file written here.
    if (Status written = plist::writeFile(options.output, *file); !written) {
        return fail("cannot write " + options.output + ": " + written.error());
    }
    std::printf("Built %s (version %lld): %zu desktop and %zu laptop entries.\n",
                options.output.c_str(), static_cast<long long>(options.version),
                sectionSize(*catalogue, catalogue::kDesktopsKey),
                sectionSize(*catalogue, catalogue::kLaptopsKey));
    return kSuccess;
}

int dump(const CatalogueOptions& options) {
    Result<plist::Dictionary> catalogue = catalogue::loadCatalogue(options.file);
    if (!catalogue) {
        return fail(options.file + " cannot be read: " + catalogue.error());
    }
    // The catalogue is moved into serialize because it is not used again after this call.
    Result<plist::Data> xml = plist::serialize(std::move(*catalogue));
    if (!xml) {
        return fail(xml.error());
    }
    std::fwrite(xml->data(), 1, xml->size(), stdout);
    return kSuccess;
}

void setup(CLI::App& app, int& exitStatus) {
    auto options = std::make_shared<CatalogueOptions>();
    CLI::App* command = app.add_subcommand(
        "catalogue", "Build the patch catalogue file from its source, or print one (maintainers)");
    // Exactly one of build or dump must follow, so a bare `catalogue` is a usage error.
    command->require_subcommand(1);

    CLI::App* buildCommand = command->add_subcommand(
        "build",
        "Build a catalogue file from a source folder with Desktops/ and Laptops/, one XML "
        "property list per entry named after the entry");
    buildCommand->add_option("SOURCE", options->source, "Catalogue source folder")
        ->required()
        ->check(CLI::ExistingDirectory);
    buildCommand->add_option("-o,--output", options->output, "Catalogue file to write")->required();
    buildCommand->add_option("--version", options->version, "Catalogue version")
        ->capture_default_str();
    buildCommand->callback([options, &exitStatus] { exitStatus = build(*options); });

    CLI::App* dumpCommand = command->add_subcommand(
        "dump", "Print the catalogue held by a catalogue file as an XML property list");
    dumpCommand->add_option("FILE", options->file, "Catalogue file")
        ->required()
        ->check(CLI::ExistingFile);
    dumpCommand->callback([options, &exitStatus] { exitStatus = dump(*options); });
}

// The command is added to the program through this static object's construction, with no explicit
// call from elsewhere.
const RegisterCommand registered(setup);

}  // namespace

}  // namespace qv::cli
