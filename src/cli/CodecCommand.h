#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "applealc/AlcTree.h"
#include "codec/CodecGraph.h"
#include "hardware/BoardIdentity.h"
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
    // The machine the dump was taken on: its DMI lines, or this machine's DMI for a codec read
    // from /proc/asound here.
    hardware::BoardIdentity board;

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

// AppleALC's tree as a command fitting `board` reads it, or the exit status of a command that
// cannot go on: 2 when the folder is not such a tree, 1 when the tree is damaged where the
// board's codec needs it (Vendors.plist, PinConfigs, the codec's folder), each damaged file named
// in red. The problems of the codec's folders and of the tree's own files go to standard error as
// yellow warnings of the subcommand `command` ("codec fit"), those of other folders as one line.
struct TreeLoad {
    std::optional<applealc::Tree> tree;
    int failure = 0;
};
TreeLoad loadAppleAlcTree(const std::string& folder, const std::string& command,
                          const codec::Codec& board);

}  // namespace qv::cli
