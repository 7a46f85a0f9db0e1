#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "applealc/AlcTree.h"
#include "codec/CodecGraph.h"
#include "platform/Result.h"
#include "plist/Value.h"

// The `codec` subcommand group and the options its subcommands share: the dump to read and
// the choice of one of its codecs.
namespace qv::cli {

// The `codec` subcommand of the program, made on first use; each `codec ...` subcommand adds
// itself to it from its own setup function.
CLI::App& codecCommand(CLI::App& app);

struct CodecDumpOptions {
    std::string dump;
    std::optional<unsigned> address;
    std::optional<unsigned> index;
};

// The DUMP argument ("-" for standard input), --address A and --index N.
void addCodecDumpOptions(CLI::App& command, CodecDumpOptions& options);

// The codecs of the dump and the one chosen among them.
struct CodecDump {
    std::vector<codec::Codec> codecs;
    std::size_t chosen = 0;

    const codec::Codec& codec() const { return codecs[chosen]; }
};

// Reads the dump and chooses the codec; an error names the file and the reason. What the reader
// passed over in the chosen codec goes to standard error as yellow warnings.
Result<CodecDump> loadCodecDump(const CodecDumpOptions& options);

// The catalogue a patch run would read (the updated one, else the shipped one), its notices on
// standard error, red ones as lines of the subcommand `command`; nothing when neither can be
// read.
std::optional<plist::Dictionary> loadRunCatalogue(const std::string& command);

// --applealc DIR: AppleALC's Resources folder, or the source folder above it.
void addAppleAlcOption(CLI::App& command, std::optional<std::string>& folder,
                       const std::string& purpose);

// Reads AppleALC's tree; what in it cannot be read goes to standard error as yellow warnings of
// the subcommand `command` ("codec fit"). An error, saying what is missing, when the folder is
// not such a tree.
Result<applealc::Tree> loadAppleAlcTree(const std::string& folder, const std::string& command);

}  // namespace qv::cli
