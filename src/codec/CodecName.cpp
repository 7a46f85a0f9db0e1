#include "codec/CodecName.h"

#include "hardware/CodecNames.h"

namespace qv::codec {

std::string codecDisplayName(const Codec& codec) {
    std::string name = hardware::codecNameForId(codec.vendorId, codec.revisionId);
    const bool tableKnowsModel =
        name != "Unknown Codec" && name != "NULL Codec" && !name.ends_with("(Unknown)");
    if (tableKnowsModel || codec.name.empty()) {
        return name;
    }
    return codec.name;
}

std::string codecLine(const Codec& codec) {
    return codecDisplayName(codec) + ", codec ID " + hex32(codec.vendorId) + " at address " +
           std::to_string(codec.address);
}

}  // namespace qv::codec
