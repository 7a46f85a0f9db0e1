#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "codec/CodecGraph.h"
#include "platform/Result.h"

namespace qv::codec {

// One codec file of the kernel's HD Audio driver: <proc>/asound/card<N>/codec#<A>.
struct ProcCodec {
    unsigned card = 0;
    std::filesystem::path file;
    // The codec the file describes, or why it could not be read.
    Result<Codec> codec = Error{"not read"};
};

// Every card<N>/codec#<A> under <procRoot>/asound, by card then by address; nothing when the
// folder is missing.
std::vector<ProcCodec> readProcCodecs(const std::filesystem::path& procRoot);

}  // namespace qv::codec
