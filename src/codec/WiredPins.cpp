/*
 * Lists the codec's wired analog pins, in the order of codec.nodes, as comma-separated text,
 * skipping nodes without a pin configuration in use.
 */
#include "codec/WiredPins.h"

#include "codec/PinConfig.h"
#include "codec/PinRoles.h"

namespace qv::codec {

std::string wiredPinsText(const Codec& codec) {
    std::string text;
    for (const Node& node : codec.nodes) {
        const PinConfig* config = pinConfigInUse(node);
        if (!config || !isWiredAnalogPin(node)) {
            continue;
        }
        // The separator goes only before the second and later pins, so a single pin gives no
        // comma.
        text += (text.empty() ? "" : ", ") + nodeIdText(node.nid) + " (" +
                std::string(deviceName(config->device)) + " at " + locationName(*config) + ")";
    }
    return text;
}

}  // namespace qv::codec
