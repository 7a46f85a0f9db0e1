/*
 * Shared helpers for the `codec` subcommands. codecCommand finds or makes the group, and
 * addCodecDumpOptions and addAppleAlcOption declare the options the subcommands have in common.
 * The load functions turn those options into a chosen codec, an AppleALC tree or the run
 * catalogue. Each loader reports on standard error through a TerminalSink and returns either the
 * value or a failure, so a subcommand's run function only has to map that result to its exit
 * status.
 */
#include "cli/CodecCommand.h"

#include <memory>

#include "applealc/TreeProblems.h"
#include "applealc/TreeReader.h"
#include "catalogue/CatalogueLoading.h"
#include "cli/Command.h"
#include "codec/CodecChoice.h"
#include "codec/CodecFile.h"
#include "codec/CodecName.h"
#include "codec/DumpBoard.h"
#include "platform/Console.h"
#include "platform/Dispatch.h"
#include "platform/Paths.h"

namespace qv::cli {

// Looks up an existing "codec" subcommand first, so every setup function that calls this gets the
// same group whatever order they are registered in; only the first call creates it.
CLI::App& codecCommand(CLI::App& app) {
    const std::vector<CLI::App*> existing =
        app.get_subcommands([](CLI::App* command) { return command->get_name() == "codec"; });
    if (!existing.empty()) {
        return *existing.front();
    }
    CLI::App* codec = app.add_subcommand(
        "codec",
        "Show, draw, build resources from or check resources against a codec dump: Linux's "
        "/proc/asound/card0/codec#0, an alsa-info report, or the boot loader's "
        "SysReport/Audio/CodecN.txt");
    codec->require_subcommand(1);
    return *codec;
}

void addCodecDumpOptions(CLI::App& command, CodecDumpOptions& options) {
    command
        .add_option("DUMP", options.dump,
                    "Codec dump: /proc/asound/cardN/codec#A, a copy of it, an alsa-info report, "
                    "OpenCore's SysReport/Audio/CodecN.txt, or - for standard input")
        ->required()
        ->check(CLI::Validator(
            [](std::string& dump) { return dump == "-" ? std::string() : CLI::ExistingFile(dump); },
            ""));
    CLI::Option* address =
        command
            .add_option("--address", options.address,
                        "The codec at this address (with wired analog pins if several)")
            ->type_name("A")
            ->check(CLI::Range(0, 15));
    // Because of excludes, giving both --index and --address is a usage error; --address alone is
    // limited to 0 through 15 by the range check above.
    command.add_option("--index", options.index, "The N-th codec of the text, from 0")
        ->type_name("N")
        ->excludes(address);
}

Result<CodecDump> loadCodecDump(const CodecDumpOptions& options) {
    Result<codec::CodecFileContents> contents = codec::readCodecFileContents(options.dump);
    if (!contents) {
        return Error{contents.error()};
    }
    Result<std::size_t> chosen =
        codec::chooseCodec(contents->codecs, {options.index, options.address});
    if (!chosen) {
        return Error{options.dump + ": " + chosen.error()};
    }
    // Only the codecs are moved out of contents, so contents->text is still intact for the board
    // lookup on the next line.
    CodecDump dump{std::move(contents->codecs), *chosen, {}};
    // The board is filled in after construction because dump.codec() needs the codecs and the
    // chosen index already in place.
    dump.board = codec::dumpFileBoard(options.dump, contents->text, dump.codec(), "/proc", "/sys");
    TerminalSink sink(stderr, TerminalSink::wantsColour(stderr));
    for (const std::string& warning : dump.codec().warnings) {
        sink.append({options.dump + ", " + warning + "\n", Color::Yellow});
    }
    return dump;
}

void addAppleAlcOption(CLI::App& command, std::optional<std::string>& folder,
                       const std::string& purpose) {
    command.add_option("--applealc", folder, purpose)
        ->type_name("DIR")
        ->check(CLI::ExistingDirectory.description(""));
}

TreeLoad loadAppleAlcTree(const std::string& folder, const std::string& command,
                          const codec::Codec& board) {
    TerminalSink sink(stderr, TerminalSink::wantsColour(stderr));
    const std::string prefix = "quorvane " + command + ": ";
    Result<applealc::Tree> tree = applealc::readTree(folder);
    if (!tree) {
        sink.append({prefix + tree.error() + "\n", Color::Red});
        // A folder that readTree cannot read as a tree yields kUsage (2), with no tree.
        return {std::nullopt, kUsage};
    }
    const applealc::FitProblemLines said =
        applealc::fitProblemLines(*tree, board, ", then run this again");
    for (const ConsoleLine& line : said.lines) {
        sink.append({prefix + line.text + "\n", line.color});
    }
    // The problem lines, including those naming damaged files, have already been printed by the
    // loop above, so only the status kFailure is returned here.
    if (said.damaged) {
        return {std::nullopt, kFailure};
    }
    return {std::move(*tree), kSuccess};
}

std::optional<plist::Dictionary> loadRunCatalogue(const std::string& command) {
    dispatch::MainQueue mainQueue;
    dispatch::GlobalQueue globalQueue;
    Console console(mainQueue);
    console.addSink(std::make_shared<TerminalSink>(stderr, stderr, "quorvane " + command + ": "));
    auto loaded = catalogue::loadStartupCatalogue(defaultPaths(), globalQueue, console);
    // Runs the work queued on the main queue before returning, so the notices that the catalogue
    // load posts to the console are printed.
    mainQueue.drain();
    if (!loaded) {
        return std::nullopt;
    }
    return std::move(loaded->catalogue);
}

}  // namespace qv::cli
