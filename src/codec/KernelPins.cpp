/*
 * Works out what the kernel uses a pin for when its firmware default says nothing is connected,
 * and gives such pins a decoded configuration default of their own. kernelUse classifies one node
 * from its pin control and pin caps. addDrivenDefaults first scans the wired pins for the highest
 * association below 15 and the highest sequence in association 15. It then gives each classified
 * pin a default numbered after them. Both functions test caps through can, so a missing Pincap
 * line is treated the same way everywhere.
 */
#include "codec/KernelPins.h"

#include <algorithm>

namespace qv::codec {

namespace {

constexpr std::uint32_t kPinCapPresenceDetect = 1u << 2;
constexpr std::uint32_t kPinCapOutput = 1u << 4;
constexpr std::uint32_t kPinCapInput = 1u << 5;

constexpr std::uint8_t kPinControlHeadphone = 0x80;
constexpr std::uint8_t kPinControlInput = 0x20;
constexpr std::uint8_t kPinControlVrefMask = 0x07;

// The pin caps bit of each bias the pin control's VRef field can ask for.
std::optional<std::uint32_t> biasCap(std::uint8_t vref) {
    switch (vref) {
        case 1:
            return 1u << 9;  // VREF_50
        case 4:
            return 1u << 12;  // VREF_80
        case 5:
            return 1u << 13;  // VREF_100
        default:
            return std::nullopt;
    }
}

// A node without a Pincap line is taken to have every capability, so checks against it never fail.
bool can(const Node& node, std::uint32_t capability) {
    return !node.pinCaps || (*node.pinCaps & capability) != 0;
}

}  // namespace

std::optional<KernelUse> kernelUse(const Node& node) {
    if (node.kind != NodeKind::PinComplex || !node.pinDefault || node.pinDefault->wired() ||
        !node.pinControl) {
        return std::nullopt;
    }
    const std::uint8_t control = *node.pinControl;
    const std::optional<std::uint32_t> bias = biasCap(control & kPinControlVrefMask);
    // The mic check comes first, so a pin control with both the input and the headphone bit set
    // and a usable bias is a mic jack. A VRef field other than 1, 4 or 5 gives no bias and so
    // never a mic.
    if ((control & kPinControlInput) != 0 && bias && can(node, kPinCapInput) && can(node, *bias)) {
        return KernelUse::MicJack;
    }
    if ((control & kPinControlHeadphone) != 0 && can(node, kPinCapOutput)) {
        return KernelUse::HeadphoneJack;
    }
    return std::nullopt;
}

void addDrivenDefaults(Codec& codec) {
    // association ends as the highest association below 15 among wired pins (0 if there are none);
    // lastSequence and lastUsed track the highest sequence already in association 15.
    std::uint8_t association = 0;
    std::uint8_t lastSequence = 0;
    bool lastUsed = false;
    for (const Node& node : codec.nodes) {
        if (node.kind == NodeKind::PinComplex && node.pinDefault && node.pinDefault->wired()) {
            const PinConfig& config = *node.pinDefault;
            if (config.association < 0xF) {
                association = std::max(association, config.association);
            } else {
                lastSequence = lastUsed ? std::max(lastSequence, config.sequence) : config.sequence;
                lastUsed = true;
            }
        }
    }
    for (Node& node : codec.nodes) {
        const std::optional<KernelUse> use = kernelUse(node);
        if (!use) {
            continue;
        }
        std::uint32_t sequence = 0;
        // Example: wired associations 1 and 3 give the first kernel pin association 4 and the next
        // one 5. Once association reaches 14, further pins go into association 15: after sequences
        // 0 and 2 there the next pin gets 3, capped at 15 so later pins repeat 15.
        if (association < 0xE) {
            ++association;
        } else {
            association = 0xF;
            sequence = lastUsed ? std::min<std::uint32_t>(lastSequence + 1u, 0xF) : 0;
            lastSequence = static_cast<std::uint8_t>(sequence);
            lastUsed = true;
        }
        const std::uint32_t device = *use == KernelUse::MicJack ? 0xA : 0x2;
        const std::uint32_t noDetect = can(node, kPinCapPresenceDetect) ? 0 : 1;
        const std::uint32_t geometric = (node.pinDefault->raw >> 24) & 0xF;
        // Connectivity and gross location stay zero (a jack, external) and so does colour; only
        // the firmware's geometric location is kept. Connection type 1 is "1/8", and misc bit 8
        // set says jack detection is not available.
        const std::uint32_t raw = geometric << 24 | device << 20 | 0x1u << 16 | noDetect << 8 |
                                  std::uint32_t{association} << 4 | sequence;
        node.drivenDefault = decodePinConfig(raw);
    }
}

}  // namespace qv::codec
