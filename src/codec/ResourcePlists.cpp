/*
 * Converts the codec resource structures into property-list values in the shapes the driver's
 * files use: path maps nested as map, group, device, chain and node; a layout's PathMapRef list;
 * one HDAConfigDefault entry; and a minimal hardware-config Info.plist. Each function builds a new
 * value from its argument, keeping the argument's order, and adds optional keys only when the
 * field is set.
 */
#include "codec/ResourcePlists.h"

namespace qv::codec {

namespace {

// Every integer goes through fromSigned, so signed 64-bit values, negative ones included, keep
// their sign.
plist::Value integer(std::int64_t value) {
    return plist::Value(plist::Integer::fromSigned(value));
}

plist::Dictionary ampPlist(const ChainAmp& amp) {
    plist::Array channels;
    // Channels are numbered from 1 and each binds to itself: 2 channels give [{Bind 1, Channel 1},
    // {Bind 2, Channel 2}]; 0 channels give an empty array.
    for (std::size_t channel = 1; channel <= amp.channels; ++channel) {
        channels.push_back(
            plist::Dictionary{{"Bind", integer(static_cast<std::int64_t>(channel))},
                              {"Channel", integer(static_cast<std::int64_t>(channel))}});
    }
    return {
        {"Channels", std::move(channels)},      {"MuteInputAmp", amp.muteInputAmp},
        {"PublishMute", amp.publishMute},       {"PublishVolume", amp.publishVolume},
        {"VolumeInputAmp", amp.volumeInputAmp},
    };
}

plist::Array chainPlist(const Chain& chain) {
    plist::Array nodes;
    for (const ChainNode& node : chain) {
        plist::Dictionary dictionary;
        // NodeID is always written; Amp and Boost only when the node has them.
        if (node.amp) {
            dictionary.set("Amp", ampPlist(*node.amp));
        }
        if (node.boost) {
            dictionary.set("Boost", integer(*node.boost));
        }
        dictionary.set("NodeID", integer(node.nodeId));
        nodes.push_back(std::move(dictionary));
    }
    return nodes;
}

plist::Array stringsPlist(const std::vector<std::string>& strings) {
    return plist::Array(strings.begin(), strings.end());
}

}  // namespace

plist::Array pathMapsPlist(const PlatformResource& platform) {
    plist::Array pathMaps;
    // Each path map becomes {PathMap, PathMapID}; below it groups, devices and chains are bare
    // arrays with no dictionary between the levels.
    for (const PathMap& pathMap : platform.pathMaps) {
        plist::Array groups;
        for (const PathMapGroup& group : pathMap.groups) {
            plist::Array devices;
            for (const PathMapDevice& device : group.devices) {
                plist::Array chains;
                for (const Chain& chain : device.chains) {
                    chains.push_back(chainPlist(chain));
                }
                devices.push_back(std::move(chains));
            }
            groups.push_back(std::move(devices));
        }
        pathMaps.push_back(
            plist::Dictionary{{"PathMap", std::move(groups)}, {"PathMapID", integer(pathMap.id)}});
    }
    return pathMaps;
}

plist::Dictionary layoutPlist(const LayoutResource& layout) {
    plist::Array references;
    for (const PathMapReference& reference : layout.references) {
        plist::Array codecIds;
        // CodecID is always an array, even for a single id or none.
        for (std::int64_t id : reference.codecIds) {
            codecIds.push_back(integer(id));
        }
        plist::Dictionary dictionary{{"CodecID", std::move(codecIds)},
                                     {"Inputs", stringsPlist(reference.inputs)},
                                     {"Outputs", stringsPlist(reference.outputs)}};
        // A reference without a path map id gets no PathMapID key at all.
        if (reference.pathMapId) {
            dictionary.set("PathMapID", integer(*reference.pathMapId));
        }
        references.push_back(std::move(dictionary));
    }
    plist::Dictionary dictionary;
    if (layout.layoutId) {
        dictionary.set("LayoutID", integer(*layout.layoutId));
    }
    dictionary.set("PathMapRef", std::move(references));
    return dictionary;
}

plist::Dictionary configDefaultPlist(const ConfigDefaultEntry& entry) {
    // AFGLowPowerState and FuncGroup are written with the same values for every entry; CodecID,
    // Comment and LayoutID only when set.
    plist::Dictionary dictionary{{"AFGLowPowerState", plist::Data{0x03, 0x00, 0x00, 0x00}},
                                 {"Codec", entry.codec}};
    if (entry.codecId) {
        dictionary.set("CodecID", integer(*entry.codecId));
    }
    if (!entry.comment.empty()) {
        dictionary.set("Comment", entry.comment);
    }
    dictionary.set("ConfigData", entry.configData);
    dictionary.set("FuncGroup", 1);
    if (entry.layoutId) {
        dictionary.set("LayoutID", integer(*entry.layoutId));
    }
    // An empty WakeConfigData is left out, and WakeVerbReinit is written only when true, never as
    // false.
    if (!entry.wakeConfigData.empty()) {
        dictionary.set("WakeConfigData", entry.wakeConfigData);
    }
    if (entry.wakeVerbReinit) {
        dictionary.set("WakeVerbReinit", true);
    }
    return dictionary;
}

// Used when no driver bundle is given: a single personality holding the HDAConfigDefault array and
// the keys that name the driver classes.
plist::Dictionary hardwareConfigInfoPlist(const plist::Array& hdaConfigDefault) {
    const char* identifier = "com.apple.driver.AppleHDAHardwareConfigDriver";
    return {{"IOKitPersonalities",
             plist::Dictionary{{"HDA Hardware Config Resource",
                                plist::Dictionary{
                                    {"CFBundleIdentifier", identifier},
                                    {"HDAConfigDefault", hdaConfigDefault},
                                    {"IOClass", "AppleHDAHardwareConfigDriver"},
                                    {"IOMatchCategory", "AppleHDAHardwareConfigDriver"},
                                    {"IOProviderClass", "AppleHDAHardwareConfigDriverLoader"},
                                }}}}};
}

}  // namespace qv::codec
