/*
 * Runs `config applealc`: reads the named configuration, refuses it unless its top-level keys are
 * OpenCore's or Clover's, checks where the merged copy may go, then hands the parsed dictionary to
 * writeAppleAlcCopy and prints the lines it returns. Every refusal happens before anything is
 * written and exits with usage status 2. A copy that was not written exits with 1.
 */
#include "cli/ConfigAppleAlcCommand.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "cli/Command.h"
#include "cli/DevicePathOption.h"
#include "cli/LayoutOption.h"
#include "cli/SysfsOption.h"
#include "opencore/ConfigKind.h"
#include "output/AppleAlcConfigCopy.h"
#include "platform/Console.h"
#include "plist/Codec.h"

// `quorvane config applealc`: a merged copy of a boot loader's configuration for the AppleALC
// route, the user's file left as it is.
namespace qv::cli {

namespace {

namespace fs = std::filesystem;

// Relative, so by default the copy goes into the current folder.
constexpr const char* kDefaultOutput = "config.plist";
constexpr const char* kPrefix = "quorvane config applealc: ";

struct AppleAlcOptions {
    std::string file;
    // The option is required, so parsing fails before run if it is missing and this zero is never
    // used.
    std::int64_t layout = 0;
    std::optional<std::string> output;
    std::optional<std::string> devicePath;
    std::string sysfsRoot = "/sys";
    bool force = false;
};

int usageError(const std::string& message) {
    std::fprintf(stderr, "%s%s\n", kPrefix, message.c_str());
    return kUsage;
}

// Why the merged copy cannot go to out: it is the user's file, a folder, in a folder that does
// not exist, or (without --force) a file already there. Nothing when it can.
std::optional<std::string> outputProblem(const AppleAlcOptions& options, const fs::path& out) {
    // Only reached through an explicit empty -o, since the default name is never empty.
    if (out.empty()) {
        return "-o names no file: name the file to write";
    }
    // The error_code overloads report failure without throwing; a failed query returns false. For
    // example, an out that does not exist makes equivalent false and the checks go on.
    std::error_code error;
    if (fs::equivalent(options.file, out, error)) {
        return out.string() +
               " is your configuration itself, which is never written: name "
               "another file with -o";
    }
    if (fs::is_directory(out, error)) {
        return out.string() + " is a folder: name the file to write with -o";
    }
    // Example: "config.plist" has an empty parent, so the folder checked is "."; "out/a.plist"
    // gives "out".
    const fs::path folder = out.parent_path().empty() ? fs::path(".") : out.parent_path();
    if (!fs::is_directory(folder, error)) {
        return "the folder " + folder.string() + " of " + out.string() +
               " does not exist: make it first, or name another file with -o";
    }
    if (!options.force && fs::exists(out, error)) {
        // "in the current folder" is added only when the default name was used, since then the
        // user named no path.
        return out.string() + " already exists" + (options.output ? "" : " in the current folder") +
               " and is not replaced unless asked: add --force to replace it, or name another "
               "file with -o";
    }
    return std::nullopt;
}

int run(const AppleAlcOptions& options) {
    auto config = plist::readDictionaryFile(options.file);
    if (!config) {
        return usageError(config.error());
    }
    // The kind is judged from the dictionary's top-level keys, not from the file name.
    const opencore::ConfigKind kind = opencore::configKind(config->root);
    if (kind == opencore::ConfigKind::Unknown) {
        return usageError(options.file +
                          " is neither an OpenCore nor a Clover configuration (its top-level "
                          "keys are neither boot loader's)");
    }
    const fs::path out = options.output.value_or(kDefaultOutput);
    if (auto problem = outputProblem(options, out)) {
        return usageError(*problem);
    }
    // The parsed configuration is moved into the request; config is not used after this.
    const output::AppleAlcCopy copy = output::writeAppleAlcCopy(
        {std::move(*config), options.file, options.layout, options.devicePath, options.sysfsRoot,
         out, output::FrontEnd::Terminal});
    TerminalSink sink(stdout, stderr, kPrefix);
    // Each line gets its newline here and keeps its colour; the sink is given the command's
    // prefix.
    for (const ConsoleLine& line : copy.lines) {
        sink.append({line.text + "\n", line.color});
    }
    // Whether the copy reached disk decides the exit status, whatever the lines said.
    return copy.written ? kSuccess : kFailure;
}

}  // namespace

void addConfigAppleAlc(CLI::App& config, int& exitStatus) {
    auto options = std::make_shared<AppleAlcOptions>();
    // Called from the setup of `config`, so this is registered as its subcommand and shares that
    // command's exit status.
    CLI::App* command = config.add_subcommand(
        "applealc",
        "Write a copy of an OpenCore or Clover config.plist set up for AppleALC: layout-id N at "
        "the HD Audio controller, alcid= removed from the boot arguments, Lilu and AppleALC "
        "enabled (Lilu first), the enabler kext and the codec-ID patches of a Quorvane run "
        "switched off, every other layout the controller is given made N; each change is listed, "
        "with notes on what may still fight the layout, and your file is not changed");
    command->add_option("CONFIG", options->file, "The OpenCore or Clover config.plist")
        ->required()
        ->check(CLI::ExistingFile);
    command->add_option("--layout", options->layout, "The AppleALC layout id to select")
        ->required()
        ->type_name("N")
        ->transform(layoutIdValidator());
    command
        ->add_option("-o,--output", options->output,
                     "The file to write, in a folder that exists (default: config.plist in the "
                     "current folder); never your configuration itself, nor a file already there "
                     "without --force")
        ->type_name("FILE");
    command->add_flag("--force", options->force,
                      "Replace the file to write when it exists (never your configuration)");
    command
        ->add_option("--device-path", options->devicePath,
                     "The HD Audio controller's device path when no entry of the configuration "
                     "has a layout-id (default: this machine's, as detect shows it)")
        ->type_name("DEVICE-PATH")
        ->check(devicePathValidator());
    addSysfsOption(*command, options->sysfsRoot);
    command->callback([options, &exitStatus] { exitStatus = run(*options); });
}

}  // namespace qv::cli
