/*
 * Registers `config`, which needs exactly one subcommand: check, defined here, or applealc, added
 * by addConfigAppleAlc. The check reads the dictionary, identifies the loader, builds a
 * CheckContext from the known codec IDs, the configuration's folder and the optional layout,
 * decides the AppleALC route, then runs checkConfig and prints the findings as JSON or as grouped
 * text. Notes never affect the exit status; any other finding makes it 1.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/ConfigAppleAlcCommand.h"
#include "cli/LayoutOption.h"
#include "opencore/ConfigCheck.h"
#include "opencore/ConfigKind.h"
#include "output/KnownCodecs.h"
#include "platform/Console.h"
#include "platform/JsonText.h"
#include "plist/Codec.h"

// `quorvane config check`: what in a boot loader's configuration silences a patched audio
// driver or fights its layout.
namespace qv::cli {

namespace {

namespace fs = std::filesystem;

struct ConfigOptions {
    std::string file;
    std::optional<std::int64_t> layout;
    bool json = false;
};

const char* loaderName(opencore::ConfigKind kind) {
    // Only called after check has ruled out Unknown, so every other kind here is Clover.
    return kind == opencore::ConfigKind::OpenCore ? "OpenCore" : "Clover";
}

// A file that cannot be read as a configuration fails the command (exit status 1), as an
// unreadable input does in every command.
int unreadable(const std::string& message) {
    std::fprintf(stderr, "quorvane config check: %s\n", message.c_str());
    return kFailure;
}

// The route the configuration is set up for, as the JSON names it.
const char* routeName(const opencore::CheckContext& context) {
    // False means a configuration set up for the driver patched by a patch run.
    return context.appleAlcRoute ? "applealc" : "patched-driver";
}

void printJson(const ConfigOptions& options, opencore::ConfigKind kind,
               const opencore::CheckContext& context,
               const std::vector<opencore::Finding>& findings) {
    // Findings keep the order checkConfig returned, notes included, since the JSON does not split
    // them into groups.
    json::Value items = json::Value::array();
    for (const opencore::Finding& finding : findings) {
        items.push_back(json::Value{
            {"check", finding.check}, {"key", finding.key}, {"message", finding.message}});
    }
    const json::Value report{{"file", options.file},
                             {"bootLoader", loaderName(kind)},
                             {"route", routeName(context)},
                             {"findings", items}};
    std::printf("%s\n", json::text(report).c_str());
}

// Findings under a heading, each a yellow line.
void printGroup(const char* heading, const std::vector<opencore::Finding>& findings) {
    if (findings.empty()) {
        return;
    }
    std::printf("%s\n", heading);
    // Flushed so the heading printed through stdio is out before the sink writes its lines.
    std::fflush(stdout);
    TerminalSink sink(stdout, stderr);
    for (const opencore::Finding& finding : findings) {
        sink.append({"- " + opencore::findingLine(finding) + "\n", Color::Yellow});
    }
}

// The findings that silence the patched driver (on the AppleALC route: that override AppleALC's
// layout), then the kexts missing from Kexts/ under a heading of their own (they stop OpenCore,
// not the audio), then the notes on values that matter only in some set-ups.
void printText(const ConfigOptions& options, opencore::ConfigKind kind,
               const opencore::CheckContext& context,
               const std::vector<opencore::Finding>& findings) {
    std::vector<opencore::Finding> silencing;
    std::vector<opencore::Finding> missing;
    std::vector<opencore::Finding> notes;
    // Each finding goes to exactly one group: a note goes to the notes first, even with the check
    // "missing-kext", then missing-kext findings, then everything else to silencing.
    for (const opencore::Finding& finding : findings) {
        (opencore::isNote(finding)         ? notes
         : finding.check == "missing-kext" ? missing
                                           : silencing)
            .push_back(finding);
    }
    const std::string nothing = context.appleAlcRoute
                                    ? "nothing found that overrides AppleALC's layout."
                                    : "nothing found that silences the patched audio driver.";
    // Counts only the silencing group: two give "2 findings:", and none gives the route's nothing
    // message even when missing kexts or notes follow.
    const std::string summary = silencing.empty()
                                    ? nothing
                                    : std::to_string(silencing.size()) +
                                          (silencing.size() == 1 ? " finding:" : " findings:");
    std::printf("%s (%s configuration%s): %s\n", options.file.c_str(), loaderName(kind),
                context.appleAlcRoute ? ", AppleALC route" : "", summary.c_str());
    if (context.appleAlcRoute) {
        std::printf(
            "It loads Lilu and AppleALC and neither the enabler nor a codec-ID patch of a patch "
            "run: AppleALC gives the layout, so it stays enabled (switch it off only for an "
            "audio driver patched by quorvane patch).\n");
    }
    // Same flush as in printGroup, so the summary line comes before the findings.
    std::fflush(stdout);
    TerminalSink sink(stdout, stderr);
    for (const opencore::Finding& finding : silencing) {
        sink.append({"- " + opencore::findingLine(finding) + "\n", Color::Yellow});
    }
    // Empty groups print nothing, not even their heading.
    printGroup(
        "Kexts Kernel → Add loads that are missing from Kexts/ (they do not silence the "
        "audio driver, but OpenCore reports them):",
        missing);
    printGroup("Notes (they matter only in some set-ups):", notes);
}

int check(const ConfigOptions& options) {
    auto config = plist::readDictionary(options.file);
    if (!config) {
        return unreadable(config.error());
    }
    const opencore::ConfigKind kind = opencore::configKind(*config);
    if (kind == opencore::ConfigKind::Unknown) {
        return unreadable(options.file +
                          " is neither an OpenCore nor a Clover configuration (its top-level "
                          "keys are neither boot loader's)");
    }
    // The absolute path gives a real folder even for a bare file name, whose parent path would
    // otherwise be empty.
    opencore::CheckContext context{output::knownCodecIds(),
                                   fs::absolute(options.file).parent_path(), options.layout};
    // Set after construction because onAppleAlcRoute takes the context it completes.
    context.appleAlcRoute = opencore::onAppleAlcRoute(*config, context);
    const std::vector<opencore::Finding> findings = opencore::checkConfig(*config, context);
    if (options.json) {
        printJson(options, kind, context, findings);
    } else {
        printText(options, kind, context, findings);
    }
    // Example: only notes exit with 0; one missing kext exits with 1.
    const bool found = std::any_of(findings.begin(), findings.end(),
                                   [](const opencore::Finding& f) { return !opencore::isNote(f); });
    return found ? kFailure : kSuccess;
}

void setup(CLI::App& app, int& exitStatus) {
    auto options = std::make_shared<ConfigOptions>();
    CLI::App* command = app.add_subcommand("config", "Work with a boot loader's config.plist");
    // Without a subcommand CLI11 reports an error instead of running `config` alone.
    command->require_subcommand(1);

    CLI::App* checkCommand = command->add_subcommand(
        "check",
        "Report what in an OpenCore or Clover config.plist silences the patched audio driver or "
        "overrides its layout, and what to change; a configuration that loads Lilu and AppleALC "
        "and nothing of a patch run is on the AppleALC route, where AppleALC is no finding (exit "
        "status 1 when anything is found, notes apart, or when the file cannot be read)");
    checkCommand->add_option("FILE", options->file, "The OpenCore or Clover config.plist")
        ->required()
        ->check(CLI::ExistingFile);
    checkCommand
        ->add_option("--layout", options->layout,
                     "The layout the configuration should give: Clover's Devices/Audio/Inject is "
                     "checked against it")
        ->type_name("N")
        ->transform(layoutIdValidator());
    checkCommand->add_flag("--json", options->json, "Print the findings as JSON");
    checkCommand->callback([options, &exitStatus] { exitStatus = check(*options); });

    // Shares the same exitStatus, so whichever subcommand runs sets it.
    addConfigAppleAlc(*command, exitStatus);
}

// Adds setup to the command setups during static initialisation.
const RegisterCommand registered(setup);

}  // namespace

}  // namespace qv::cli
