#pragma once

#include <optional>
#include <string>
#include <vector>

#include "codec/CodecGraph.h"
#include "codec/DriverResources.h"

// Checks the driver's resources against a codec graph: what would leave the codec silent is an
// error, what is merely odd a warning.
namespace qv::codec {

struct Finding {
    enum class Severity { Error, Warning };
    Severity severity = Severity::Error;
    // The file and the place in it ("Platforms.xml: PathMap 5, group 1, device 0, chain 0").
    std::string where;
    std::string message;
    // For a finding about one verb of a configuration: the place of its verbs
    // ("Info.plist: HDAConfigDefault[0].ConfigData") and the node the verb is for, so that one
    // problem repeated over many verbs can be told once.
    std::string verbsWhere;
    std::optional<NodeId> node;
};

struct CheckReport {
    std::vector<Finding> findings;

    std::size_t count(Finding::Severity severity) const;
    bool hasErrors() const { return count(Finding::Severity::Error) > 0; }
};

// The report as a reader wants it, one line per problem ("error: WHERE: MESSAGE"): the same
// problem of several verbs of one configuration is one line with their count and their nodes
// ("error: Info.plist: HDAConfigDefault[0].ConfigData, 48 verbs, nodes 0x12 0x14: for the codec
// at address 0; this codec is at address 2"), at the place of its first verb.
std::vector<std::string> reportLines(const CheckReport& report);

struct CheckOptions {
    // The verbs go to the codec through a loader that may move verbs for address 0 to the
    // codec's own address, which is not known: such verbs are a warning, not an error.
    bool readdressingUnconfirmed = false;
};

// Errors: a layout none of whose PathMapRef entries names the codec; a PathMapID that no path
// map of the platform files has; a NodeID the codec does not have; a chain whose nodes are not
// fed one by the next, or whose node types do not make an output chain (pin, mixers or
// selectors, Audio Output) or an input chain (Audio Input, mixers or selectors, pin); a
// configuration verb for another codec address. A broken chain is only a warning where nothing
// the board has goes silent: it serves none of the board's wired pins, or a whole chain of the
// path map reaches its pin too. An output chain that stops at a mixer or selector reaching an
// Audio Output through its connections, or goes on past its Audio Output into mixers that
// converter feeds, is a warning, not an error.
// Warnings: a wired pin (or one the kernel drives) that no chain uses; two output devices of
// one group on one converter; a Boost past the steps of the node's input amplifier; no
// HDAConfigDefault entry for the codec, or two for one layout; a configuration verb for a node the
// codec does not have, or setting a configuration default on a node that is not a pin (the codec
// ignores both). WakeConfigData is checked as ConfigData is. With layouts, the path maps and
// configuration entries they refer to are checked; without, every path map and every configuration
// entry for the codec.
CheckReport checkResources(const Codec& codec, const ResourceSet& resources,
                           const CheckOptions& options = {});

}  // namespace qv::codec
