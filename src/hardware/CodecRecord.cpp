#include "hardware/CodecRecord.h"

#include <cstdio>

namespace qv::hardware {

namespace {

std::string pairText(std::uint32_t high, std::uint32_t low) {
    char text[32];
    // Each half fills four digits, so vendor 0x8086 with device 0xA170 gives "0x8086A170".
    std::snprintf(text, sizeof text, "0x%04X%04X", high, low);
    return text;
}

std::string eightDigits(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

}  // namespace

// Formats codec IDs and controller identities as fixed-width upper-case hex strings for codec
// records and for the keys of CodecList.
std::string codecKey(std::uint32_t codecId) {
    return eightDigits(codecId);
}

CodecRecord codecRecord(const pciDevice& controller, std::string model,
                        std::optional<std::uint32_t> revision) {
    CodecRecord record;
    record.device = pairText(controller.vendor, controller.device);
    record.subdevice = pairText(controller.subVendor, controller.subDevice);
    record.model = std::move(model);
    if (revision) {
        // The revision is set only when one is given; otherwise revisionid stays empty.
        record.revisionid = eightDigits(*revision);
    }
    return record;
}

}  // namespace qv::hardware
