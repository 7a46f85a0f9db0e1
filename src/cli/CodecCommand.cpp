#include "cli/CodecCommand.h"

#include <memory>

#include "applealc/TreeReader.h"
#include "catalogue/CatalogueLoading.h"
#include "codec/CodecChoice.h"
#include "codec/CodecFile.h"
#include "platform/Console.h"
#include "platform/Dispatch.h"
#include "platform/Paths.h"

namespace qv::cli {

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
    command.add_option("--index", options.index, "The N-th codec of the text, from 0")
        ->type_name("N")
        ->excludes(address);
}

Result<CodecDump> loadCodecDump(const CodecDumpOptions& options) {
    Result<std::vector<codec::Codec>> codecs = codec::readCodecFile(options.dump);
    if (!codecs) {
        return Error{codecs.error()};
    }
    Result<std::size_t> chosen = codec::chooseCodec(*codecs, {options.index, options.address});
    if (!chosen) {
        return Error{options.dump + ": " + chosen.error()};
    }
    CodecDump dump{std::move(*codecs), *chosen};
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

Result<applealc::Tree> loadAppleAlcTree(const std::string& folder, const std::string& command) {
    Result<applealc::Tree> tree = applealc::readTree(folder);
    if (!tree) {
        return tree;
    }
    TerminalSink sink(stderr, TerminalSink::wantsColour(stderr));
    for (const std::string& problem : tree->problems) {
        sink.append(
            {"quorvane " + command + ": warning: " + problem + " (passed over)\n", Color::Yellow});
    }
    return tree;
}

std::optional<plist::Dictionary> loadRunCatalogue(const std::string& command) {
    dispatch::MainQueue mainQueue;
    dispatch::GlobalQueue globalQueue;
    Console console(mainQueue);
    console.addSink(std::make_shared<TerminalSink>(stderr, stderr, "quorvane " + command + ": "));
    auto loaded = catalogue::loadStartupCatalogue(defaultPaths(), globalQueue, console);
    mainQueue.drain();
    if (!loaded) {
        return std::nullopt;
    }
    return std::move(loaded->catalogue);
}

}  // namespace qv::cli
