/*
 * Implements the update subcommand. It loads the catalogue in use the way start-up does, to learn
 * its version, then asks QVUpdateCodecs to compare that version with the remote manifest. The
 * check's result goes to installUpdate, which writes the support folder's updated catalogue file.
 * reportUpdate then turns the install outcome and the check into one message and an exit status.
 * Console lines from loading go to standard error, so standard output carries only the report.
 */
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "catalogue/CatalogueLoading.h"
#include "catalogue/QVUpdateCodecs.h"
#include "cli/Command.h"
#include "platform/Console.h"
#include "platform/Dispatch.h"
#include "platform/Paths.h"

// `quorvane update`: the start-up update check of the patch catalogue, on its own.
namespace qv::cli {

namespace {

struct UpdateOptions {
    std::string url;
};

// The install outcome is read first: Installed succeeds, while InvalidManifest and WriteFailed
// fail. Only NoUpdate falls through to the check's problem and the version comparison.
int reportUpdate(const QVUpdateCodecs::Check& check, const QVUpdateCodecs::Install& install,
                 std::int64_t currentVersion, const std::string& address,
                 const std::filesystem::path& file) {
    using Installation = QVUpdateCodecs::Installation;
    switch (install.outcome) {
        case Installation::Installed:
            std::printf(
                "Installed catalogue version %lld from %s as %s; it is used from the next "
                "start.\n",
                static_cast<long long>(check.remoteVersion.value_or(0)), address.c_str(),
                file.c_str());
            return kSuccess;
        case Installation::InvalidManifest:
            std::fprintf(
                stderr,
                "quorvane update: not installed: the manifest at %s (version %lld) holds no usable "
                "catalogue: %s.\n",
                address.c_str(), static_cast<long long>(check.remoteVersion.value_or(0)),
                install.problem.c_str());
            return kFailure;
        case Installation::WriteFailed:
            std::fprintf(stderr, "quorvane update: not installed: %s.\n", install.problem.c_str());
            return kFailure;
        case Installation::NoUpdate:
            break;
    }
    // A check problem fails the command only when nothing was installed.
    if (!check.problem.empty()) {
        std::fprintf(stderr, "quorvane update: no update: %s.\n", check.problem.c_str());
        return kFailure;
    }
    // With nothing installed, a newer remote version means the manifest declined the update. For
    // example, current 5 and remote 7 takes this branch, while current 7 and remote 5, or no
    // remote version (printed as 0), takes the else branch.
    if (check.remoteVersion && *check.remoteVersion > currentVersion) {
        std::printf("No update: the manifest at %s says \"%s\".\n", address.c_str(),
                    QVUpdateCodecs::kNoUpdateKey);
    } else {
        std::printf(
            "No update: the catalogue in use (version %lld) is not older than the one "
            "at %s (version %lld).\n",
            static_cast<long long>(currentVersion), address.c_str(),
            static_cast<long long>(check.remoteVersion.value_or(0)));
    }
    return kSuccess;
}

int update(const UpdateOptions& options) {
    // An empty --url falls back to manifestURL().
    const std::string address = options.url.empty() ? QVUpdateCodecs::manifestURL() : options.url;
    Paths paths = defaultPaths();
    // The support folder is created before anything is read from it or written into it.
    catalogue::makeSupportFolder(paths);
    dispatch::MainQueue mainQueue;
    Console console(mainQueue);
    // Both streams are stderr, so only reportUpdate writes to standard output.
    console.addSink(std::make_shared<TerminalSink>(stderr, stderr, "quorvane update: "));
    // Declared after the console and main queue, so it is destroyed before them.
    dispatch::GlobalQueue globalQueue;
    std::optional<catalogue::LoadedCatalogue> inUse =
        catalogue::loadStartupCatalogue(paths, globalQueue, console);
    // Prints the loading lines before the network check starts.
    mainQueue.drain();
    // No loaded catalogue counts as version 0, so any remote version above 0 compares as newer.
    const std::int64_t currentVersion = inUse ? inUse->version : 0;

    QVUpdateCodecs::Check check =
        QVUpdateCodecs::getUpdateComparecurrentVersion(currentVersion, address);
    QVUpdateCodecs::Install install =
        QVUpdateCodecs::installUpdate(check.result, paths.updatedCatalogueFile());
    return reportUpdate(check, install, currentVersion, address, paths.updatedCatalogueFile());
}

void setup(CLI::App& app, int& exitStatus) {
    auto options = std::make_shared<UpdateOptions>();
    CLI::App* command = app.add_subcommand(
        "update",
        "Check the remote manifest for a newer patch catalogue and install it in the support "
        "folder (the only subcommand that uses the network)");
    command
        ->add_option("--url", options->url,
                     "Manifest address (default: $QUORVANE_UPDATE_URL, else " +
                         std::string(QVUpdateCodecs::kBuiltInManifestURL) + ")")
        ->type_name("URL");
    command->callback([options, &exitStatus] { exitStatus = update(*options); });
}

// Registered at static initialization, like the other commands.
const RegisterCommand registered(setup);

}  // namespace

}  // namespace qv::cli
