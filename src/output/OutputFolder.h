#pragma once

#include <filesystem>
#include <string>

#include "platform/Result.h"

// Where the results of a run land: below the output root, a folder per codec and in it a folder
// per driver version, with subfolders by kind of result.
namespace qv::output {

struct OutputFolder {
    std::filesystem::path root;
    std::string targetId;
    std::string driverVersion;

    // The codec ID and the driver version (read from the bundle's description) each name one
    // folder: a separator becomes "_" and "." or ".." become underscores, so neither a path
    // in the version nor an absolute one can lead out of the root.
    std::filesystem::path versionFolder() const;
    // The folder an item goes to, by its name: the dummy kext and the configuration to "Clover",
    // the driver bundle to "full Patched AppleHDA", the DSDT texts to "DSDT Patches", anything
    // else to the version folder itself.
    // Without Clover's files (a run for OpenCore alone) there is no "Clover" folder: the dummy
    // kext, which is installed on macOS, goes to the version folder itself.
    std::filesystem::path destinationFor(const std::string& name, bool clover = true) const;
};

// How an item reaches its folder: copied, or moved. A move renames the item where source and
// folder share a file system; where they do not, it copies the item and then removes the source.
enum class Transfer { Copy, Move };

// Puts source (a file or a whole folder tree, links kept as links) under its own name into the
// folder root/relative, making the folders between them but never root itself, which must exist.
// An item of that name already there is replaced only once the new one is complete, so a failed
// copy leaves it as it was. The error is a sentence for the log.
Status installItem(const std::filesystem::path& source, const std::filesystem::path& root,
                   const std::filesystem::path& relative, Transfer transfer);

}  // namespace qv::output
