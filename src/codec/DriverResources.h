#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plist/Value.h"

// The driver's resources for one codec as plain data: the path maps of a platform file, the
// path-map references of a layout file and the HDAConfigDefault entries of the hardware
// configuration. Numbers are kept as the files hold them (a NodeID may be any integer), so a
// check can name a value the codec cannot have.
namespace qv::codec {

// The amplifier settings of a node in a chain.
struct ChainAmp {
    bool publishVolume = false;
    bool publishMute = false;
    bool volumeInputAmp = false;
    bool muteInputAmp = false;
    // Entries of "Channels": 2 for a stereo node, 1 for a mono one.
    std::size_t channels = 2;
    bool operator==(const ChainAmp&) const = default;
};

struct ChainNode {
    std::int64_t nodeId = 0;
    std::optional<ChainAmp> amp;
    // Steps of the node's input amplifier the driver sets as a microphone boost.
    std::optional<std::int64_t> boost;
    bool operator==(const ChainNode&) const = default;
};

// Output chains run pin, mixers or selectors, output converter; input chains run input
// converter, mixers or selectors, pin. Each node is fed by the node after it.
using Chain = std::vector<ChainNode>;

// One device of a group: usually one chain, more for a multichannel output.
struct PathMapDevice {
    std::vector<Chain> chains;
    bool operator==(const PathMapDevice&) const = default;
};

// Devices of one direction; they may share a converter.
struct PathMapGroup {
    std::vector<PathMapDevice> devices;
    bool operator==(const PathMapGroup&) const = default;
};

struct PathMap {
    std::int64_t id = 0;
    std::vector<PathMapGroup> groups;
    bool operator==(const PathMap&) const = default;
};

struct PlatformResource {
    std::vector<PathMap> pathMaps;
    bool operator==(const PlatformResource&) const = default;
};

// A PathMapRef entry of a layout file.
struct PathMapReference {
    std::vector<std::int64_t> codecIds;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    std::optional<std::int64_t> pathMapId;
    bool operator==(const PathMapReference&) const = default;
};

struct LayoutResource {
    std::optional<std::int64_t> layoutId;
    std::vector<PathMapReference> references;
    bool operator==(const LayoutResource&) const = default;
};

// An HDAConfigDefault entry: the verbs the driver sends a codec for a layout.
struct ConfigDefaultEntry {
    // "Codec": free text, kept as written.
    std::string codec;
    std::optional<std::int64_t> codecId;
    std::optional<std::int64_t> layoutId;
    plist::Data configData;
    // The verbs the driver sends again after sleep ("WakeConfigData"), when "WakeVerbReinit"
    // asks it to.
    plist::Data wakeConfigData;
    bool wakeVerbReinit = false;
    // "Comment": free text, kept as written (AppleALC's entries name the board there).
    std::string comment;
    bool operator==(const ConfigDefaultEntry&) const = default;
};

struct HardwareConfigResource {
    std::vector<ConfigDefaultEntry> entries;
    bool operator==(const HardwareConfigResource&) const = default;
};

// What one or more resource files hold, each part with the name of the file it came from.
struct ResourceSet {
    template <class T>
    struct Sourced {
        std::string source;
        T resource;
    };
    std::vector<Sourced<PlatformResource>> platforms;
    std::vector<Sourced<LayoutResource>> layouts;
    std::vector<Sourced<HardwareConfigResource>> hardwareConfigs;
};

}  // namespace qv::codec
