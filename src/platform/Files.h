#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Bytes.h"
#include "platform/Result.h"

// File operations the controller uses, on std::filesystem. None throws.
namespace qv::files {

namespace fs = std::filesystem;

// True when something (file, folder or link, even a dangling one) is at path.
bool exists(const fs::path& path);
bool isDirectory(const fs::path& path);
// Creates a folder; with intermediates, missing parents too and an existing folder is fine.
Status createFolder(const fs::path& path, bool withIntermediates);
// Creates folder, which lies within root, and the folders between them, but never root itself:
// a root removed meanwhile (a run's working area or staging folder, by a signal's cleanup) stays
// removed.
Status createFolderWithin(const fs::path& root, const fs::path& folder);
// Removes a file, link or whole folder tree; a link is removed, never followed.
Status removeItem(const fs::path& path);
// Makes way for a new item: removes whatever is at path, and succeeds when nothing is left there.
Status removeIfPresent(const fs::path& path);
// Removes what it can of an item that is no longer needed (a temporary, a leftover of a stopped
// step); what it cannot remove stays for a later sweep, and nobody is told.
void discard(const fs::path& path);
// Copies a file or folder tree to a destination that must not exist yet; symbolic links are
// copied as links.
Status copyItem(const fs::path& source, const fs::path& destination);
// Copies a file or folder tree so that the copy refers to nothing outside itself, for a copy
// that is written to afterwards: a link given as the source is followed once; inside the tree a
// link is kept only when it is relative and cannot lead out of the copy, any other is copied as
// the file or folder it leads to. A link that leads nowhere, or a loop of links, is an error.
Status copySelfContained(const fs::path& source, const fs::path& destination);
Status createSymbolicLink(const fs::path& link, const fs::path& target);

// The most read of one file, by kind. A file past its limit is refused before anything is
// allocated for it, so a huge (or sparse) file cannot exhaust memory.
inline constexpr std::size_t kMaxExecutableBytes = 512u << 20;
inline constexpr std::size_t kMaxResourceBytes = 64u << 20;  // resources and property lists
inline constexpr std::size_t kMaxDumpTextBytes = 16u << 20;  // texts such as a VoodooHDA dump

// The refusal of a file larger than limit, naming both.
Error sizeLimitError(const fs::path& path, std::size_t limit);
// A refusal when the file (a link followed) is larger than limit; success otherwise, also when
// its size cannot be read (the read or copy that follows reports that).
Status checkSizeLimit(const fs::path& path, std::size_t limit);

// Reads a whole regular file (never a pipe or device, which could block forever), refusing one
// larger than limit with an error that names the file and the limit.
Result<Bytes> readBytes(const fs::path& path, std::size_t limit = kMaxExecutableBytes);
// Whether a write waits until its bytes are on the disk. A file the user keeps does; a scratch
// file of a run, which the next run makes again, does not.
enum class Durability { Synced, Unsynced };

// Writes atomically: a temporary file in the same folder, renamed over the target once written
// (and, synced, flushed to the disk with the folder that holds it).
Status writeBytesAtomically(const fs::path& path, const Bytes& bytes,
                            Durability durability = Durability::Synced);
Status writeTextAtomically(const fs::path& path, std::string_view text,
                           Durability durability = Durability::Synced);
// Gives a scratch file (one nobody else reads while it is written) new content in place,
// writing only the 64 KiB blocks that differ from what it holds: a patch of a few bytes in a
// large file costs a read, not a second copy of the file.
Status rewriteInPlace(const fs::path& path, const Bytes& bytes);

}  // namespace qv::files
