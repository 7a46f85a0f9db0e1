/*
 * Merges the codec IDs from the name table and from the supported-codec table into one list,
 * sorted, with duplicates and 0 removed.
 */
#include "output/KnownCodecs.h"

#include <algorithm>

#include "catalogue/SupportedCodecTable.h"
#include "hardware/CodecNames.h"
#include "patch/CodecRanges.h"

namespace qv::output {

std::vector<std::uint32_t> knownCodecIds() {
    std::vector<std::uint32_t> ids;
    for (const hardware::CodecNameRow& row : hardware::codecNameTable()) {
        // Skips unnamed rows, and rows whose low 16 bits are all ones, such as 0x10ECFFFF, which
        // stand for a whole vendor rather than one codec.
        if (row.name && (row.id & 0xFFFF) != 0xFFFF) {
            ids.push_back(row.id);
        }
    }
    for (const selection::SupportedCodec& codec : selection::supportedCodecTable()) {
        // Supported codecs store their ID as hex text, so it is parsed and narrowed to 32 bits.
        ids.push_back(static_cast<std::uint32_t>(patch::hextSringToNumber(codec.codecId)));
    }
    // Sorting first puts duplicates next to each other, which std::unique needs in order to remove
    // them. After that, a 0 from either table is dropped.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    ids.erase(std::remove(ids.begin(), ids.end(), 0u), ids.end());
    return ids;
}

}  // namespace qv::output
