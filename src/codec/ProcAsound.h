#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/CodecGraph.h"
#include "hardware/HDA.h"
#include "platform/Result.h"

namespace qv::codec {

// The function groups a codec file names. The kernel prints "Modem Function Group: 0x2" or
// "No Modem Function Group found", and the audio function group's "AFG Function Id",
// "Default PCM:" and widgets only when the codec has one.
struct FunctionGroups {
    bool audio = false;
    // The node of the modem function group.
    std::optional<unsigned> modem;

    // A modem and nothing else: a run is never for it.
    bool isModemOnly() const { return modem && !audio; }
};

// The function groups of the first codec of a codec file's text.
FunctionGroups functionGroups(std::string_view text);

// One codec file of the kernel's HD Audio driver: <proc>/asound/card<N>/codec#<A>.
struct ProcCodec {
    unsigned card = 0;
    std::filesystem::path file;
    // The codec the file describes, or why it could not be read.
    Result<Codec> codec = Error{"not read"};
    FunctionGroups groups = {};
};

// Every card<N>/codec#<A> under <procRoot>/asound, by card then by address; nothing when the
// folder is missing.
std::vector<ProcCodec> readProcCodecs(const std::filesystem::path& procRoot);

// The codecs read, as the hardware report lists them: named as codecDisplayName names them, each
// at its card and address, on the PCI controller of its card under the sysfs root
// (class/sound/card<N>/device; a zero identity where there is none). Files that could not be
// read are left out.
std::vector<hardware::PlacedCodec> procPlacedCodecs(const std::vector<ProcCodec>& codecs,
                                                    const std::filesystem::path& sysfsRoot);

// Why <procRoot>/asound gives no codec: it is missing, cannot be read, or holds no codec file;
// nothing when it holds one.
std::optional<std::string> procAsoundProblem(const std::filesystem::path& procRoot);

}  // namespace qv::codec
