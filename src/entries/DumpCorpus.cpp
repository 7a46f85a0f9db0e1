/*
 * Reads every .txt dump under a folder into boards, one board per codec a file holds, and looks
 * them up by codec ID.
 */
#include "entries/DumpCorpus.h"

#include <algorithm>
#include <system_error>

#include "codec/CodecFile.h"

namespace qv::entries {

namespace fs = std::filesystem;

// Pointers into boards: they stay valid only while the corpus lives and boards is not resized.
std::vector<const Board*> DumpCorpus::withCodecId(std::uint32_t codecId) const {
    std::vector<const Board*> found;
    for (const Board& board : boards) {
        if (board.codec.vendorId == codecId) {
            found.push_back(&board);
        }
    }
    return found;
}

Result<DumpCorpus> readDumpCorpus(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code overloads keep listing from throwing; the first error, even one from
    // is_regular_file, ends the loop and fails the read.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".txt" && it->is_regular_file(ec)) {
            files.push_back(it->path());
        }
    }
    if (ec) {
        return Error{"cannot list " + folder.string() + ": " + ec.message()};
    }
    // Sorting fixes the order, which directory iteration does not give.
    std::ranges::sort(files);
    DumpCorpus corpus;
    for (const fs::path& file : files) {
        Result<std::vector<codec::Codec>> codecs = codec::readCodecFile(file.string());
        if (!codecs) {
            corpus.unreadable.push_back(codecs.error());
            continue;
        }
        const std::string dump = file.lexically_relative(folder).generic_string();
        for (codec::Codec& codec : *codecs) {
            corpus.boards.push_back({dump, std::move(codec)});
        }
    }
    return corpus;
}

}  // namespace qv::entries
