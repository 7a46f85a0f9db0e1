#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codec/PinConfig.h"

// The codec graph as the kernel's HD Audio driver describes it in a codec dump: a header and one
// node per widget, each with the connection list naming the nodes that feed it.
namespace qv::codec {

// A node ID as the dump prints it ("Node 0x14").
using NodeId = std::uint16_t;

// The widget types a dump names in brackets; a name the dump spells otherwise is `Other`.
enum class NodeKind {
    AudioOutput,
    AudioInput,
    AudioMixer,
    AudioSelector,
    PinComplex,
    PowerWidget,
    VolumeKnob,
    BeepGenerator,
    VendorDefined,
    Other,
};

// An amplifier's capabilities ("Amp-Out caps: ofs=0x00, nsteps=0x00, stepsize=0x00, mute=1").
struct AmpCaps {
    std::uint8_t offset = 0;
    // Number of volume steps; more than 0 means the amplifier has a volume.
    std::uint8_t steps = 0;
    std::uint8_t stepSize = 0;
    bool mute = false;

    bool hasVolume() const { return steps > 0; }
    bool operator==(const AmpCaps&) const = default;
};

struct Node {
    NodeId nid = 0;
    // The type as the dump spells it between the brackets ("Pin Complex"), as valid text.
    std::string type;
    NodeKind kind = NodeKind::Other;
    // The widget capabilities ("wcaps 0x40058d") and the words after them ("Stereo Amp-Out").
    std::uint32_t wcaps = 0;
    std::string capsText;
    // Nothing where the widget has no such amplifier. A widget with an amplifier whose caps the
    // dump prints as "N/A" and that does not override the function group's (wcaps bit 3) has
    // the function group's default caps.
    std::optional<AmpCaps> ampIn;
    std::optional<AmpCaps> ampOut;
    // "Pincap 0x0001003e: IN OUT HP EAPD Detect".
    std::optional<std::uint32_t> pinCaps;
    // "Pin Default 0x01014010: ..." decoded.
    std::optional<PinConfig> pinDefault;
    // The value of "EAPD 0x2: EAPD".
    std::optional<std::uint32_t> eapd;
    // "Pin-ctls: 0x24: IN VREF_80": the pin control the kernel (or the boot loader) left set.
    std::optional<std::uint8_t> pinControl;
    // The pin default the resources give a pin that the firmware calls unconnected while the
    // kernel drives it (see KernelPins.h); nothing for every other node.
    std::optional<PinConfig> drivenDefault;
    // The nodes whose output feeds this node, in the dump's order; none where the dump could
    // not read the list ("Connection: -22").
    std::vector<NodeId> connections;
    // Index in `connections` of the entry marked '*' (the selected source).
    std::optional<std::size_t> selected;
    // Line of the "Node" line in the text (from 1).
    std::size_t line = 0;

    // The widget handles digital data (wcaps bit 9, "Digital").
    bool isDigital() const { return (wcaps & 0x200u) != 0; }
    // The pin can drive an external amplifier (pin caps bit 16, "EAPD").
    bool hasEapd() const { return pinCaps && (*pinCaps & 0x10000u) != 0; }
    bool operator==(const Node&) const = default;
};

struct Codec {
    // The name on the "Codec:" line, as valid text (bytes that are not UTF-8 and control
    // characters replaced by U+FFFD).
    std::string name;
    // The codec's address on the link, 0 to 15.
    unsigned address = 0;
    // "Vendor Id" (the codec ID), "Subsystem Id", "Revision Id".
    std::uint32_t vendorId = 0;
    std::uint32_t subsystemId = 0;
    std::uint32_t revisionId = 0;
    // The audio function group's "Default Amp-In caps" and "Default Amp-Out caps": the caps of
    // every amplifier whose widget does not override them (see the reader).
    std::optional<AmpCaps> defaultAmpIn;
    std::optional<AmpCaps> defaultAmpOut;
    // Nodes in the dump's order.
    std::vector<Node> nodes;
    // Line of the "Codec:" line in the text (from 1).
    std::size_t line = 0;
    // From a boot loader's dump: the UEFI device path of the controller the codec sits on (its
    // "Device path:" without the codec's own last node), as OpenCore's DeviceProperties name
    // it, e.g. "PciRoot(0x0)/Pci(0x1F,0x3)".
    std::optional<std::string> controllerDevicePath;
    // What the reader passed over in this codec, each naming the line and the node.
    std::vector<std::string> warnings;

    bool operator==(const Codec&) const = default;
};

// The node with this ID, or nullptr.
const Node* findNode(const Codec& codec, NodeId nid);

// A node ID as a dump writes it: "0x14" (four digits past 0xff).
std::string nodeIdText(NodeId nid);

// A codec ID, revision or verb as the program writes it: "0x10ec0887".
std::string hex32(std::uint32_t value);

}  // namespace qv::codec
