/*
 * Checks a codec's driver resources against its node graph and collects findings into a
 * CheckReport. checkResources runs the Checker in a fixed order. checkLayouts first gathers the
 * path map IDs that the layouts name for this codec. checkPathMaps then checks only those maps, or
 * all of them when none are named, and records in usedPins_ the pins that the chain ends touch;
 * warnUnusedPins reads that set. checkConfigDefaults last checks the HDAConfigDefault verb data.
 * Findings are appended in order, and checkPathMap later downgrades a chain's errors by their
 * index range. reportLines turns findings into text lines and folds repeated verb findings
 * together.
 */
#include "codec/ResourceCheck.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "codec/ConfigVerbs.h"
#include "codec/PinRoles.h"

namespace qv::codec {

namespace {

using Severity = Finding::Severity;

// A NodeID as a number and as the dump writes it: "20 (0x14)".
std::string nodeIdNamed(std::int64_t nodeId) {
    // Values outside 0 to 0xFFFF are shown as bare numbers and never cast, so a number read from a
    // file, such as -1 or 70000, does not wrap round into another node's ID.
    if (nodeId < 0 || nodeId > 0xFFFF) {
        return std::to_string(nodeId);
    }
    return std::to_string(nodeId) + " (" + nodeIdText(static_cast<NodeId>(nodeId)) + ")";
}

const Node* nodeOf(const Codec& codec, std::int64_t nodeId) {
    // The same bound applies here: an out-of-range ID finds no node, and the caller reports it as
    // not a node of this codec.
    if (nodeId < 0 || nodeId > 0xFFFF) {
        return nullptr;
    }
    return findNode(codec, static_cast<NodeId>(nodeId));
}

// "an Audio Mixer", "a Pin Complex".
std::string withArticle(const std::string& type) {
    // Only the first letter is tested, and only in capitals: "Audio Mixer" gets "an", "Pin
    // Complex" gets "a".
    const bool vowel =
        !type.empty() && std::string_view("AEIOU").find(type[0]) != std::string_view::npos;
    return (vowel ? "an " : "a ") + type;
}

bool isMixerOrSelector(const Node& node) {
    return node.kind == NodeKind::AudioMixer || node.kind == NodeKind::AudioSelector;
}

// True when source is in node's connection list, that is, when node takes its input from source.
bool fedBy(const Node& node, NodeId source) {
    return std::ranges::find(node.connections, source) != node.connections.end();
}

std::string connectionList(const Node& node) {
    std::string text;
    for (NodeId source : node.connections) {
        // For example, "0x0c 0x0d" when there are entries, "none" when the list is empty.
        text += (text.empty() ? "" : " ") + nodeIdText(source);
    }
    return text.empty() ? "none" : text;
}

// Keeps references to the codec, the options and the report, so all three must outlive it.
// usedPins_ fills as chains are checked, so warnUnusedPins gives a right answer only after
// checkPathMaps.
class Checker {
  public:
    Checker(const Codec& codec, const CheckOptions& options, CheckReport& report)
        : codec_(codec), options_(options), report_(report) {}

    void add(Severity severity, std::string where, std::string message) {
        // No verbs place and no node, so reportLines prints this finding on a line of its own.
        report_.findings.push_back({severity, std::move(where), std::move(message), {}, {}});
    }

    // index is the verb's number, that is, the byte offset divided by 4. verbsWhere and the node
    // let reportLines fold findings with the same message at one configuration into a single line.
    void addForVerb(Severity severity, const std::string& verbsWhere, std::size_t index,
                    const Verb& verb, std::string message) {
        const std::string where =
            verbsWhere + " verb " + std::to_string(index) + " (" + hex32(verb.raw) + ")";
        report_.findings.push_back({severity, where, std::move(message), verbsWhere, verb.node});
    }

    // The path map IDs the layouts refer to for this codec; empty when no layout names one.
    std::set<std::int64_t> checkLayouts(const ResourceSet& resources) {
        std::set<std::int64_t> referenced;
        for (const auto& [source, layout] : resources.layouts) {
            std::vector<std::size_t> forCodec;
            for (std::size_t i = 0; i < layout.references.size(); ++i) {
                if (std::ranges::find(layout.references[i].codecIds, codec_.vendorId) !=
                    layout.references[i].codecIds.end()) {
                    forCodec.push_back(i);
                }
            }
            // When no entry names this codec, the error is reported and every entry is checked
            // anyway, so the path maps they name are still checked and still limit checkPathMaps.
            if (forCodec.empty()) {
                add(Severity::Error, source + ": PathMapRef",
                    "no entry's CodecID lists this codec (" + hex32(codec_.vendorId) + ", " +
                        std::to_string(codec_.vendorId) + ")");
                for (std::size_t i = 0; i < layout.references.size(); ++i) {
                    forCodec.push_back(i);
                }
            }
            for (std::size_t i : forCodec) {
                const PathMapReference& reference = layout.references[i];
                const std::string where = source + ": PathMapRef[" + std::to_string(i) + "]";
                if (!reference.pathMapId) {
                    add(Severity::Error, where, "no PathMapID");
                    continue;
                }
                // The ID is recorded before its path map is known to exist. If only missing IDs
                // are named, checkPathMaps checks no map and gives no unused-pin warnings.
                referenced.insert(*reference.pathMapId);
                // With no platform file loaded there is nothing to look the ID up in, so no error
                // is raised.
                if (!resources.platforms.empty() && !hasPathMap(resources, *reference.pathMapId)) {
                    add(Severity::Error, where,
                        "PathMapID " + std::to_string(*reference.pathMapId) +
                            " has no path map in the platform file");
                }
            }
        }
        return referenced;
    }

    void checkPathMaps(const ResourceSet& resources, const std::set<std::int64_t>& referenced) {
        bool checkedAny = false;
        for (const auto& [source, platform] : resources.platforms) {
            for (const PathMap& pathMap : platform.pathMaps) {
                // An empty set means no layout named a map, and then every path map of every
                // platform file is checked.
                if (!referenced.empty() && !referenced.contains(pathMap.id)) {
                    continue;
                }
                checkedAny = true;
                checkPathMap(source + ": PathMap " + std::to_string(pathMap.id), pathMap);
            }
        }
        // usedPins_ is empty until some chain is checked; running warnUnusedPins before that would
        // flag every wired pin. Its warnings go under the first platform file's name.
        if (checkedAny) {
            warnUnusedPins(resources.platforms.front().source);
        }
    }

    void checkConfigDefaults(const ResourceSet& resources, const std::set<std::int64_t>& layouts) {
        bool found = false;
        // (codec, layout) -> where its first entry is.
        std::map<std::pair<std::int64_t, std::int64_t>, std::string> seen;
        for (const auto& [source, config] : resources.hardwareConfigs) {
            for (std::size_t i = 0; i < config.entries.size(); ++i) {
                const ConfigDefaultEntry& entry = config.entries[i];
                // Entries for other codecs are skipped. When layout IDs are known, an entry
                // without a LayoutID, or with another one, is skipped too.
                if (entry.codecId != codec_.vendorId ||
                    (!layouts.empty() && (!entry.layoutId || !layouts.contains(*entry.layoutId)))) {
                    continue;
                }
                found = true;
                const std::string where = source + ": HDAConfigDefault[" + std::to_string(i) + "]";
                // Entries without a LayoutID are never compared for duplicates.
                if (entry.layoutId) {
                    // emplace keeps the first place seen, so every later duplicate points back to
                    // that first entry.
                    auto [first, added] =
                        seen.emplace(std::pair{*entry.codecId, *entry.layoutId}, where);
                    if (!added) {
                        add(Severity::Warning, where,
                            "a second entry for this codec and layout " +
                                std::to_string(*entry.layoutId) + " (the first is " +
                                first->second + "): which one the driver takes is not known");
                    }
                }
                checkVerbs(where + ".ConfigData", entry.configData);
                checkVerbs(where + ".WakeConfigData", entry.wakeConfigData);
            }
        }
        // The warning comes only when some HDAConfigDefault file was given. which then reads, for
        // example, "this codec (…), layout 3, layout 11".
        if (!resources.hardwareConfigs.empty() && !found) {
            std::string which = "this codec (" + hex32(codec_.vendorId) + ")";
            for (std::int64_t layout : layouts) {
                which += ", layout " + std::to_string(layout);
            }
            add(Severity::Warning, resources.hardwareConfigs.front().source + ": HDAConfigDefault",
                "no entry for " + which + ": the driver keeps the firmware's pin defaults");
        }
    }

  private:
    static bool hasPathMap(const ResourceSet& resources, std::int64_t id) {
        // The ID counts when any platform file has a path map with it.
        return std::ranges::any_of(resources.platforms, [id](const auto& platform) {
            return std::ranges::any_of(platform.resource.pathMaps,
                                       [id](const PathMap& map) { return map.id == id; });
        });
    }

    // A broken chain (a node the codec lacks, a wrong type, a missing connection) silences the
    // wired pin it serves unless a whole chain of the path map reaches that pin too; one that
    // serves none of the board's wired pins silences nothing. Only the first is an error.
    void checkPathMap(const std::string& where, const PathMap& pathMap) {
        struct CheckedChain {
            // The half-open range [firstFinding, endFinding) holds the findings this chain's
            // checks added, so they can be downgraded after every chain is seen.
            std::size_t firstFinding = 0;
            std::size_t endFinding = 0;
            std::optional<NodeId> wiredPin;
        };
        std::vector<CheckedChain> chains;
        std::set<NodeId> wholeChainPins;
        // outputConverters starts empty for each group, so two devices sharing a converter in
        // different groups raise no warning.
        for (std::size_t g = 0; g < pathMap.groups.size(); ++g) {
            // Output converter -> the first device of this group that plays through it.
            std::map<NodeId, std::size_t> outputConverters;
            const auto& devices = pathMap.groups[g].devices;
            for (std::size_t d = 0; d < devices.size(); ++d) {
                std::set<NodeId> deviceConverters;
                for (std::size_t c = 0; c < devices[d].chains.size(); ++c) {
                    const std::string chainWhere = where + ", group " + std::to_string(g) +
                                                   ", device " + std::to_string(d) + ", chain " +
                                                   std::to_string(c);
                    CheckedChain checked{report_.findings.size(), 0, std::nullopt};
                    const Chain& chain = devices[d].chains[c];
                    // checkChain answers a converter only for a well-formed output chain, so
                    // broken chains never add to the shared-converter check.
                    if (auto converter = checkChain(chainWhere, chain)) {
                        deviceConverters.insert(*converter);
                    }
                    checked.endFinding = report_.findings.size();
                    checked.wiredPin = chain.empty() ? std::nullopt : wiredPinOf(chain);
                    // The chain is whole when no Error was added from firstFinding on; at this
                    // point the end of the list is endFinding.
                    const bool whole = std::none_of(
                        report_.findings.begin() +
                            static_cast<std::ptrdiff_t>(checked.firstFinding),
                        report_.findings.end(),
                        [](const Finding& finding) { return finding.severity == Severity::Error; });
                    if (whole && checked.wiredPin) {
                        wholeChainPins.insert(*checked.wiredPin);
                    }
                    chains.push_back(checked);
                }
                // deviceConverters is a set, so several chains of one device through the same
                // converter count once. Only two different devices sharing a converter give the
                // warning.
                for (NodeId converter : deviceConverters) {
                    auto [first, added] = outputConverters.emplace(converter, d);
                    if (!added) {
                        add(Severity::Warning, where + ", group " + std::to_string(g),
                            "output devices " + std::to_string(first->second) + " and " +
                                std::to_string(d) + " both play through converter " +
                                nodeIdText(converter));
                    }
                }
            }
        }
        // This second pass must wait until every chain is checked, because a whole chain that
        // comes later can cover an earlier broken chain's pin. Example: chain 0 to pin 20 is
        // broken and chain 1 to pin 20 is whole, so chain 0's errors become warnings. A broken
        // chain whose pin no whole chain reaches keeps its errors. A chain with no wired pin is
        // always downgraded.
        for (const CheckedChain& chain : chains) {
            if (chain.wiredPin && !wholeChainPins.contains(*chain.wiredPin)) {
                continue;
            }
            const std::string why =
                chain.wiredPin ? " (another chain reaches pin " + nodeIdText(*chain.wiredPin) +
                                     ", so nothing the board has goes silent)"
                               : " (the chain serves none of the board's wired pins, so nothing "
                                 "the board has goes silent)";
            for (std::size_t i = chain.firstFinding; i < chain.endFinding; ++i) {
                Finding& finding = report_.findings[i];
                if (finding.severity == Severity::Error) {
                    // Only errors inside the range change; warnings there are left as they are.
                    finding.severity = Severity::Warning;
                    finding.message += why;
                }
            }
        }
    }

    // The board's wired pin at either end of a chain, if it names one.
    std::optional<NodeId> wiredPinOf(const Chain& chain) const {
        // The front end is tried first, so it wins when both ends are wired pins. The caller
        // checks that the chain is not empty, since front() and back() need a node.
        for (const ChainNode* end : {&chain.front(), &chain.back()}) {
            const Node* node = nodeOf(codec_, end->nodeId);
            if (node && node->kind == NodeKind::PinComplex && isWiredPin(*node)) {
                return node->nid;
            }
        }
        return std::nullopt;
    }

    // The first Audio Output reached from a mixer or selector through the connections of
    // mixers and selectors, if any.
    std::optional<NodeId> converterBehind(const Node& start) const {
        // A depth-first search through mixers and selectors only. seen stops connection loops from
        // repeating forever.
        std::vector<const Node*> pending{&start};
        std::set<NodeId> seen{start.nid};
        while (!pending.empty()) {
            const Node* node = pending.back();
            pending.pop_back();
            for (NodeId source : node->connections) {
                const Node* fed = findNode(codec_, source);
                if (!fed || !seen.insert(source).second) {
                    continue;
                }
                // This answers the first Audio Output the search order meets, which need not be
                // the nearest one.
                if (fed->kind == NodeKind::AudioOutput) {
                    return source;
                }
                if (isMixerOrSelector(*fed)) {
                    pending.push_back(fed);
                }
            }
        }
        return std::nullopt;
    }

    // Checks one chain; answers its converter when it is a sound output chain.
    std::optional<NodeId> checkChain(const std::string& where, const Chain& chain) {
        // An empty chain has no ends, so no other check can run on it.
        if (chain.empty()) {
            add(Severity::Error, where, "an empty chain");
            return std::nullopt;
        }
        std::vector<const Node*> nodes;
        bool allKnown = true;
        // Every node is looked up and each unknown one is reported. nodes may then hold nulls, so
        // the steps that dereference them run only when allKnown is true.
        for (std::size_t i = 0; i < chain.size(); ++i) {
            const Node* node = nodeOf(codec_, chain[i].nodeId);
            if (!node) {
                add(Severity::Error, where + ", node " + std::to_string(i),
                    "NodeID " + nodeIdNamed(chain[i].nodeId) + " is not a node of this codec");
                allKnown = false;
            }
            nodes.push_back(node);
        }
        // A chain names its pin at one end; the pin counts as used even when the chain is wrong.
        for (const Node* end : {nodes.front(), nodes.back()}) {
            // The null check is needed because an unknown end node is still in nodes here.
            if (end && end->kind == NodeKind::PinComplex) {
                usedPins_.insert(end->nid);
            }
        }
        if (!allKnown) {
            return std::nullopt;
        }
        // Boost checks run on the full chain before dropMixersPastConverter can shorten nodes,
        // because chain[i] and nodes[i] must still match.
        checkBoosts(where, chain, nodes);
        dropMixersPastConverter(where, nodes);
        // An input chain starts at an Audio Input; anything else is checked as an output chain.
        const bool input = nodes.front()->kind == NodeKind::AudioInput ||
                           (nodes.back()->kind == NodeKind::PinComplex &&
                            nodes.front()->kind != NodeKind::PinComplex);
        // Example: [mixer 11, pin 24] counts as an input chain, because a pin sits at the back and
        // not at the front. It is then an error, because it does not start at an Audio Input.
        const bool typesRight = checkTypes(where, nodes, input);
        bool connected = true;
        // Each node must list the next one among its connections: a chain runs from where the
        // sound arrives back to where it comes from.
        for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
            if (!fedBy(*nodes[i], nodes[i + 1]->nid)) {
                connected = false;
                add(Severity::Error, where + ", node " + std::to_string(i),
                    nodeIdText(nodes[i]->nid) + " is not fed by the next node " +
                        nodeIdText(nodes[i + 1]->nid) +
                        " (its connections: " + connectionList(*nodes[i]) + ")");
            }
        }
        // Only an output chain that passed the type and connection checks answers a converter. Its
        // last node is either the Audio Output or a mixer or selector that checkTypes accepted
        // because it reaches one; in the second case the mixer's own NodeID is answered.
        if (input || !typesRight || !connected) {
            return std::nullopt;
        }
        return nodes.back()->nid;
    }

    // An output chain that goes on past its Audio Output into mixers or selectors the converter
    // feeds (each fed by the node before it) plays through that converter: the nodes past it are
    // a warning, and the chain is checked up to the converter.
    void dropMixersPastConverter(const std::string& where, std::vector<const Node*>& nodes) {
        // Only output chains, which start at a pin, are trimmed.
        if (nodes.front()->kind != NodeKind::PinComplex) {
            return;
        }
        const auto converter = std::ranges::find(nodes, NodeKind::AudioOutput, &Node::kind);
        // When there is no Audio Output, or nothing after it, there is nothing to trim.
        if (converter == nodes.end() || converter + 1 == nodes.end()) {
            return;
        }
        for (auto node = converter + 1; node != nodes.end(); ++node) {
            // Every node past the converter must be a mixer or selector fed by the node before it.
            // Otherwise nodes stay as they are, and checkTypes reports the odd node.
            if (!isMixerOrSelector(**node) || !fedBy(**node, (*(node - 1))->nid)) {
                return;
            }
        }
        const auto index = static_cast<std::size_t>(converter - nodes.begin());
        // Example: pin 20, mixer 12, output 2, mixer 13, where mixer 13 lists output 2. This gives
        // a warning at node 3, and the chain is checked as its first three nodes.
        add(Severity::Warning, where + ", node " + std::to_string(index + 1),
            "the chain goes on past converter " + nodeIdText((*converter)->nid) + " into " +
                withArticle(nodes[index + 1]->type) + " it feeds (" +
                nodeIdText(nodes[index + 1]->nid) +
                "); an output chain ends at an Audio Output, so it is taken to play through " +
                nodeIdText((*converter)->nid));
        // Only the local node list shrinks; the Chain in the resources is left whole.
        nodes.erase(converter + 1, nodes.end());
    }

    void checkBoosts(const std::string& where, const Chain& chain,
                     const std::vector<const Node*>& nodes) {
        for (std::size_t i = 0; i < chain.size(); ++i) {
            if (!chain[i].boost) {
                continue;
            }
            // A node without an input amplifier counts as having 0 steps, so only a boost of 0
            // passes there.
            const unsigned steps = nodes[i]->ampIn ? nodes[i]->ampIn->steps : 0;
            if (*chain[i].boost < 0 || *chain[i].boost > steps) {
                add(Severity::Warning, where + ", node " + std::to_string(i),
                    "Boost " + std::to_string(*chain[i].boost) + " on " +
                        nodeIdText(nodes[i]->nid) + ", whose input amplifier has " +
                        std::to_string(steps) + " steps");
            }
        }
    }

    bool checkTypes(const std::string& where, const std::vector<const Node*>& nodes, bool input) {
        const char* kind = input ? "an input chain" : "an output chain";
        // An input chain runs Audio Input to pin; an output chain runs pin to Audio Output.
        const NodeKind first = input ? NodeKind::AudioInput : NodeKind::PinComplex;
        const NodeKind last = input ? NodeKind::PinComplex : NodeKind::AudioOutput;
        const char* firstName = input ? "Audio Input" : "Pin Complex";
        const char* lastName = input ? "Pin Complex" : "Audio Output";
        bool right = true;
        auto wrong = [&](std::size_t i, const std::string& expected) {
            right = false;
            add(Severity::Error, where + ", node " + std::to_string(i),
                nodeIdText(nodes[i]->nid) + " is " + withArticle(nodes[i]->type) + "; " + kind +
                    " " + expected);
        };
        // A one-node chain gets one error, and the per-node checks are skipped.
        if (nodes.size() < 2) {
            right = false;
            add(Severity::Error, where,
                "a chain of one node; " + std::string(kind) + " runs " + firstName + " to " +
                    lastName);
            return right;
        }
        if (nodes.front()->kind != first) {
            wrong(0, "starts at " + withArticle(firstName));
        }
        const Node& end = *nodes.back();
        if (end.kind != last) {
            // An output chain that stops at a mixer playing a converter's sound plays it.
            const std::optional<NodeId> converter =
                !input && isMixerOrSelector(end) ? converterBehind(end) : std::nullopt;
            // A mixer end that reaches a converter gives only a warning and leaves right true, so
            // the chain can still answer a converter.
            if (converter) {
                add(Severity::Warning, where + ", node " + std::to_string(nodes.size() - 1),
                    nodeIdText(end.nid) + " is " + withArticle(end.type) + "; " + kind +
                        " ends at an Audio Output, and this one reaches converter " +
                        nodeIdText(*converter) + " through its connections");
            } else {
                wrong(nodes.size() - 1, "ends at " + withArticle(lastName));
            }
        }
        // Every node between the two ends must be a mixer or a selector.
        for (std::size_t i = 1; i + 1 < nodes.size(); ++i) {
            if (!isMixerOrSelector(*nodes[i])) {
                wrong(i, "passes only Audio Mixers and Audio Selectors between its ends");
            }
        }
        const Node& pin = input ? *nodes.back() : *nodes.front();
        // The pin's capability is checked only when nothing else was wrong and the pin reports
        // capabilities. In the HD Audio pin capabilities, bit 5 means input capable and bit 4
        // output capable.
        if (right && pin.pinCaps) {
            const std::uint32_t capability = input ? 1u << 5 : 1u << 4;
            if ((*pin.pinCaps & capability) == 0) {
                right = false;
                add(Severity::Error, where,
                    "pin " + nodeIdText(pin.nid) + " cannot " +
                        (input ? "take input (its Pincap lacks IN)"
                               : "drive an output (its Pincap lacks OUT)"));
            }
        }
        return right;
    }

    void warnUnusedPins(const std::string& source) {
        for (const Node& node : codec_.nodes) {
            // Flags wired pins that have a direction but that no chain end named. Pins used by
            // chains later found broken still count as used.
            if (!isWiredPin(node) || !pinDirection(node) || usedPins_.contains(node.nid)) {
                continue;
            }
            const PinConfig& config = *pinConfigInUse(node);
            const std::string pin = "pin " + nodeIdText(node.nid) + " (" +
                                    std::string(deviceName(config.device)) + " at " +
                                    locationName(config) + ")";
            add(Severity::Warning, source,
                pin + (isKernelDrivenPin(node)
                           ? " is driven by the kernel (the firmware says not connected) but no "
                             "chain uses it"
                           : " is wired but no chain uses it"));
        }
    }

    void checkVerbs(const std::string& where, const plist::Data& verbs) {
        // Trailing bytes are reported once; the loop below reads only whole 4-byte verbs and skips
        // them.
        if (verbs.size() % 4 != 0) {
            add(Severity::Error, where,
                std::to_string(verbs.size()) + " bytes, not a whole number of 4-byte verbs");
        }
        for (std::size_t i = 0; i + 4 <= verbs.size(); i += 4) {
            const Verb verb = verbAt(verbs, i);
            if (verb.address != codec_.address) {
                const std::string message =
                    "for the codec at address " + std::to_string(verb.address) +
                    "; this codec is at address " + std::to_string(codec_.address);
                // A verb for address 0 is only a warning when the options say re-addressing is
                // unconfirmed; any other wrong address is an error.
                if (options_.readdressingUnconfirmed && verb.address == 0) {
                    addForVerb(Severity::Warning, where, i / 4, verb,
                               message + ", and whether they are moved to it is unconfirmed");
                } else {
                    addForVerb(Severity::Error, where, i / 4, verb, message);
                }
                // A verb for another address gets no node checks, since this codec's nodes say
                // nothing about it.
                continue;
            }
            // The codec takes no notice of a verb for a node it lacks, or of a configuration
            // default for a node that is not a pin: such verbs are odd, not harmful.
            const Node* node = findNode(codec_, verb.node);
            // A function node has no entry in nodes, so a missing node is flagged only when the ID
            // is not a function node either.
            if (!node && !isFunctionNode(verb.node)) {
                addForVerb(Severity::Warning, where, i / 4, verb,
                           "for a node this codec does not have (the codec ignores it)");
            } else if (node && verb.setsPinDefault() && node->kind != NodeKind::PinComplex) {
                addForVerb(Severity::Warning, where, i / 4, verb,
                           "sets a configuration default on " + withArticle(node->type) +
                               ", not a pin (the codec ignores it)");
            } else if (!node && verb.setsPinDefault()) {
                addForVerb(Severity::Warning, where, i / 4, verb,
                           "sets a configuration default on a function node, not a pin (the "
                           "codec ignores it)");
            }
        }
    }

    const Codec& codec_;
    const CheckOptions& options_;
    CheckReport& report_;
    std::set<NodeId> usedPins_;
};

}  // namespace

std::size_t CheckReport::count(Finding::Severity severity) const {
    // Counts the findings of one severity; checkPathMap's downgrades show here as warnings.
    return std::ranges::count_if(findings,
                                 [severity](const Finding& f) { return f.severity == severity; });
}

std::vector<std::string> reportLines(const CheckReport& report) {
    // Findings of one problem at one configuration's verbs, by their first finding's position.
    std::map<std::tuple<Severity, std::string, std::string>, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < report.findings.size(); ++i) {
        const Finding& finding = report.findings[i];
        if (!finding.verbsWhere.empty()) {
            // The key is severity, configuration place and message, so the same problem at two
            // configurations stays on two lines.
            groups[{finding.severity, finding.verbsWhere, finding.message}].push_back(i);
        }
    }
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < report.findings.size(); ++i) {
        const Finding& finding = report.findings[i];
        const std::string severity = finding.severity == Severity::Error ? "error: " : "warning: ";
        if (finding.verbsWhere.empty()) {
            lines.push_back(severity + finding.where + ": " + finding.message);
            continue;
        }
        const std::vector<std::size_t>& group =
            groups[{finding.severity, finding.verbsWhere, finding.message}];
        // Only a group's first member prints its line; the rest are skipped, so lines keep the
        // order of each problem's first finding.
        if (group.front() != i) {
            continue;
        }
        std::vector<NodeId> nodes;
        for (std::size_t member : group) {
            const std::optional<NodeId> node = report.findings[member].node;
            if (node && std::ranges::find(nodes, *node) == nodes.end()) {
                nodes.push_back(*node);
            }
        }
        // One verb keeps its full place with verb index and raw value; several read, for example,
        // "… .ConfigData, 3 verbs".
        std::string place =
            group.size() == 1 ? finding.where
                              : finding.verbsWhere + ", " + std::to_string(group.size()) + " verbs";
        // Node IDs are listed once each: verbs on nodes 20, 20 and 27 give ", nodes" followed by
        // two IDs.
        place += nodes.size() == 1 ? ", node" : ", nodes";
        for (NodeId node : nodes) {
            place += " " + nodeIdText(node);
        }
        lines.push_back(severity + place + ": " + finding.message);
    }
    return lines;
}

CheckReport checkResources(const Codec& codec, const ResourceSet& resources,
                           const CheckOptions& options) {
    CheckReport report;
    Checker checker(codec, options, report);
    // This must run first: checkPathMaps filters by the IDs it answers.
    const std::set<std::int64_t> pathMaps = checker.checkLayouts(resources);
    checker.checkPathMaps(resources, pathMaps);
    std::set<std::int64_t> layouts;
    // Layout IDs come from every layout file, including files with no entry for this codec.
    for (const auto& layout : resources.layouts) {
        if (layout.resource.layoutId) {
            layouts.insert(*layout.resource.layoutId);
        }
    }
    checker.checkConfigDefaults(resources, layouts);
    return report;
}

}  // namespace qv::codec
