#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "codec/CodecGraph.h"
#include "platform/Result.h"

// A folder of codec dumps read once: the boards the catalogue is made from and checked against.
namespace qv::entries {

struct Board {
    // The dump's path relative to the folder ("catalogue-codecs/alc892-clevo-p150hm.txt").
    std::string dump;
    codec::Codec codec;
};

struct DumpCorpus {
    std::vector<Board> boards;
    // Files that are no codec dump, each with the reader's reason.
    std::vector<std::string> unreadable;

    // The codecs with this codec ID, in the order of their files.
    std::vector<const Board*> withCodecId(std::uint32_t codecId) const;
};

// Every codec of every ".txt" file under the folder, files in the order of their paths. An error
// when the folder cannot be listed.
Result<DumpCorpus> readDumpCorpus(const std::filesystem::path& folder);

}  // namespace qv::entries
