/*
 * Turns the driver's resource files into the plain records of DriverResources.h. The bytes are
 * size-checked, inflated when they begin as a zlib stream, and parsed. The dictionary is then
 * sorted by the key it holds and walked by a chain of helpers: path map, group, device, chain and
 * node; or reference; or config-default entry. Each helper extends a `where` path through
 * indexed() and problem(), so an error reads like "PathMaps[2].PathMap[0][1][3][4]: a chain node
 * without an integer NodeID". The first malformed element ends the walk and its error is passed up
 * unchanged, while keys such as Boost, LayoutID or PathMapID are optional and stay unset when
 * absent or not integers.
 */
#include "codec/ResourceReader.h"

#include "patch/Compression.h"
#include "platform/Files.h"
#include "plist/Codec.h"

namespace qv::codec {

namespace {

namespace fs = std::filesystem;

// Resource files are small (a platform file of the driver holds a few MiB); anything past this
// is not one, packed or unpacked.
constexpr std::size_t kMaxResourceBytes = 64u << 20;

// Appends an index to an error path: ("PathMaps", 3) gives "PathMaps[3]", and nesting calls stacks
// them, as in "PathMaps[2].PathMap[0][1]".
std::string indexed(const std::string& where, std::size_t index) {
    return where + "[" + std::to_string(index) + "]";
}

// Every error of the walk has this "place: what" form; readResourceFile later puts the file name
// in front of it.
Error problem(const std::string& where, const std::string& what) {
    return Error{where + ": " + what};
}

// A null pointer and a value of another type both give nullopt, so callers can pass find()'s
// result straight in without checking it first.
std::optional<std::int64_t> integerOf(const plist::Value* value) {
    if (const plist::Integer* integer = value ? value->integer() : nullptr) {
        return integer->asSigned();
    }
    return std::nullopt;
}

// An absent key reads as false; a present one is true when its integerValue() is non-zero.
bool flagOf(const plist::Dictionary& dictionary, std::string_view key) {
    const plist::Value* value = dictionary.find(key);
    return value && value->integerValue() != 0;
}

// An absent key gives an empty list, not an error. A present key must be an array of strings, and
// the first element that is not one is named by its index, e.g. "PathMapRef[0].Inputs[2]: not a
// string".
Result<std::vector<std::string>> stringsOf(const plist::Dictionary& dictionary,
                                           std::string_view key, const std::string& where) {
    std::vector<std::string> strings;
    const plist::Value* value = dictionary.find(key);
    if (!value) {
        return strings;
    }
    const plist::Array* array = value->array();
    if (!array) {
        return problem(where + "." + std::string(key), "not an array");
    }
    for (std::size_t i = 0; i < array->size(); ++i) {
        const std::string* string = (*array)[i].string();
        if (!string) {
            return problem(indexed(where + "." + std::string(key), i), "not a string");
        }
        strings.push_back(*string);
    }
    return strings;
}

Result<ChainNode> chainNodeFrom(const plist::Value& value, const std::string& where) {
    const plist::Dictionary* dictionary = value.dict();
    if (!dictionary) {
        return problem(where, "a chain node that is not a dictionary");
    }
    // NodeID is the only required key of a node; Boost is kept only when it is an integer, and amp
    // starts unset.
    std::optional<std::int64_t> nodeId = integerOf(dictionary->find("NodeID"));
    if (!nodeId) {
        return problem(where, "a chain node without an integer NodeID");
    }
    ChainNode node{*nodeId, std::nullopt, integerOf(dictionary->find("Boost"))};
    // The four Amp flags each read as false when absent. The channel count is the length of the
    // Channels array, or 2 when there is none, so an Amp without Channels is taken as a
    // two-channel amplifier.
    if (const plist::Dictionary* amp = dictionary->dict("Amp")) {
        const plist::Array* channels = amp->array("Channels");
        node.amp = ChainAmp{flagOf(*amp, "PublishVolume"), flagOf(*amp, "PublishMute"),
                            flagOf(*amp, "VolumeInputAmp"), flagOf(*amp, "MuteInputAmp"),
                            channels ? channels->size() : 2};
    }
    return node;
}

// Nodes keep their file order, and an empty array gives an empty chain rather than an error.
Result<Chain> chainFrom(const plist::Array& nodes, const std::string& where) {
    Chain chain;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        auto node = chainNodeFrom(nodes[i], indexed(where, i));
        if (!node) {
            return Error{node.error()};
        }
        chain.push_back(*node);
    }
    return chain;
}

// A device is a list of chains, or one chain written without the list around it.
Result<PathMapDevice> deviceFrom(const plist::Value& value, const std::string& where) {
    const plist::Array* items = value.array();
    if (!items) {
        return problem(where, "a device that is not an array");
    }
    PathMapDevice device;
    // The shape is told by the first item only: a dictionary there means the array itself is one
    // chain. Anything else is read as a list of chains, and so is an empty array, which gives a
    // device with no chains.
    if (!items->empty() && (*items)[0].dict()) {
        auto chain = chainFrom(*items, where);
        if (!chain) {
            return Error{chain.error()};
        }
        device.chains.push_back(std::move(*chain));
        return device;
    }
    for (std::size_t i = 0; i < items->size(); ++i) {
        const plist::Array* nodes = (*items)[i].array();
        if (!nodes) {
            return problem(indexed(where, i), "a chain that is not an array");
        }
        auto chain = chainFrom(*nodes, indexed(where, i));
        if (!chain) {
            return Error{chain.error()};
        }
        device.chains.push_back(std::move(*chain));
    }
    return device;
}

Result<PathMap> pathMapFrom(const plist::Value& value, const std::string& where) {
    const plist::Dictionary* dictionary = value.dict();
    if (!dictionary) {
        return problem(where, "a path map that is not a dictionary");
    }
    // PathMapID and a PathMap array are both required. PathMap is a list of groups, each a list of
    // devices, and both levels are read in order into pathMap.groups.
    std::optional<std::int64_t> id = integerOf(dictionary->find("PathMapID"));
    if (!id) {
        return problem(where, "a path map without an integer PathMapID");
    }
    const plist::Array* groups = dictionary->array("PathMap");
    if (!groups) {
        return problem(where, "a path map without a PathMap array");
    }
    PathMap pathMap{*id, {}};
    for (std::size_t g = 0; g < groups->size(); ++g) {
        const std::string groupWhere = indexed(where + ".PathMap", g);
        const plist::Array* devices = (*groups)[g].array();
        if (!devices) {
            return problem(groupWhere, "a group that is not an array");
        }
        PathMapGroup group;
        for (std::size_t d = 0; d < devices->size(); ++d) {
            auto device = deviceFrom((*devices)[d], indexed(groupWhere, d));
            if (!device) {
                return Error{device.error()};
            }
            group.devices.push_back(std::move(*device));
        }
        pathMap.groups.push_back(std::move(group));
    }
    return pathMap;
}

Result<PathMapReference> referenceFrom(const plist::Value& value, const std::string& where) {
    const plist::Dictionary* dictionary = value.dict();
    if (!dictionary) {
        return problem(where, "not a dictionary");
    }
    // Every key of a reference is optional. Without CodecID, Inputs or Outputs the lists stay
    // empty, and a PathMapID that is absent or not an integer leaves pathMapId unset.
    PathMapReference reference;
    if (const plist::Value* codecIds = dictionary->find("CodecID")) {
        // One codec may be written as a bare integer instead of a list of one.
        if (std::optional<std::int64_t> single = integerOf(codecIds)) {
            reference.codecIds.push_back(*single);
        } else if (const plist::Array* array = codecIds->array()) {
            for (std::size_t i = 0; i < array->size(); ++i) {
                std::optional<std::int64_t> id = integerOf(&(*array)[i]);
                if (!id) {
                    return problem(indexed(where + ".CodecID", i), "not an integer");
                }
                reference.codecIds.push_back(*id);
            }
        } else {
            return problem(where + ".CodecID", "neither an integer nor an array");
        }
    }
    // Both lists are read before either is checked, so when both fail, the error for Inputs is the
    // one returned.
    auto inputs = stringsOf(*dictionary, "Inputs", where);
    auto outputs = stringsOf(*dictionary, "Outputs", where);
    if (!inputs || !outputs) {
        return Error{!inputs ? inputs.error() : outputs.error()};
    }
    reference.inputs = std::move(*inputs);
    reference.outputs = std::move(*outputs);
    reference.pathMapId = integerOf(dictionary->find("PathMapID"));
    return reference;
}

}  // namespace

Result<plist::Value> parseResourceBytes(const plist::Data& bytes) {
    // The size check comes before inflation, so an oversized packed file is refused unread, and
    // the inflated output is also asked for at most kMaxResourceBytes.
    if (bytes.size() > kMaxResourceBytes) {
        return Error{"too large for a resource file"};
    }
    // A zlib stream starts with a compression-method byte of 0x78 (deflate, 32 KiB window);
    // a property list starts with '<', white space, a byte-order mark or "bplist".
    if (!bytes.empty() && bytes[0] == 0x78) {
        std::optional<plist::Data> inflated =
            compression::zlibInflateAtMost(bytes, kMaxResourceBytes);
        // Any failure of inflation, whatever its cause, is reported as an incomplete stream.
        if (!inflated) {
            return Error{"not a complete zlib stream"};
        }
        return plist::parse(*inflated);
    }
    // Bytes that do not begin as a zlib stream go to the parser unchanged, and its error, if any,
    // is what the caller sees.
    return plist::parse(bytes);
}

Result<PlatformResource> platformFrom(const plist::Dictionary& platform) {
    // PathMaps must be an array; each element becomes one PathMap in file order, and the first bad
    // element ends the read with its place in the error.
    const plist::Array* pathMaps = platform.array("PathMaps");
    if (!pathMaps) {
        return Error{"PathMaps: missing or not an array"};
    }
    PlatformResource resource;
    for (std::size_t i = 0; i < pathMaps->size(); ++i) {
        auto pathMap = pathMapFrom((*pathMaps)[i], indexed("PathMaps", i));
        if (!pathMap) {
            return Error{pathMap.error()};
        }
        resource.pathMaps.push_back(std::move(*pathMap));
    }
    return resource;
}

Result<LayoutResource> layoutFrom(const plist::Dictionary& layout) {
    const plist::Array* references = layout.array("PathMapRef");
    if (!references) {
        return Error{"PathMapRef: missing or not an array"};
    }
    // LayoutID is optional and stays unset when absent or not an integer; PathMapRef is required
    // and read entry by entry.
    LayoutResource resource{integerOf(layout.find("LayoutID")), {}};
    for (std::size_t i = 0; i < references->size(); ++i) {
        auto reference = referenceFrom((*references)[i], indexed("PathMapRef", i));
        if (!reference) {
            return Error{reference.error()};
        }
        resource.references.push_back(std::move(*reference));
    }
    return resource;
}

Result<ConfigDefaultEntry> configDefaultFrom(const plist::Value& value, const std::string& where) {
    const plist::Dictionary* dictionary = value.dict();
    if (!dictionary) {
        return problem(where, "not a dictionary");
    }
    ConfigDefaultEntry entry;
    // Codec, Comment, CodecID and LayoutID are copied only when they have the expected type, and
    // otherwise stay empty. ConfigData and WakeConfigData are stricter: they fail when present but
    // not data.
    if (const std::string* codec = dictionary->string("Codec")) {
        entry.codec = *codec;
    }
    if (const std::string* comment = dictionary->string("Comment")) {
        entry.comment = *comment;
    }
    entry.codecId = integerOf(dictionary->find("CodecID"));
    entry.layoutId = integerOf(dictionary->find("LayoutID"));
    // The two verb keys share one check through a pointer to member, so entry.*field writes
    // configData on the first pass and wakeConfigData on the second.
    for (auto [key, field] : {std::pair{"ConfigData", &ConfigDefaultEntry::configData},
                              std::pair{"WakeConfigData", &ConfigDefaultEntry::wakeConfigData}}) {
        if (const plist::Value* verbs = dictionary->find(key)) {
            if (!verbs->data()) {
                return problem(where + "." + key, "not data");
            }
            entry.*field = *verbs->data();
        }
    }
    entry.wakeVerbReinit = flagOf(*dictionary, "WakeVerbReinit");
    return entry;
}

Result<HardwareConfigResource> configDefaultsFrom(const plist::Value& hdaConfigDefault) {
    const plist::Array* entries = hdaConfigDefault.array();
    // An empty array gives a resource with no entries, which is not an error.
    if (!entries) {
        return Error{"HDAConfigDefault: not an array"};
    }
    HardwareConfigResource resource;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        Result<ConfigDefaultEntry> entry =
            configDefaultFrom((*entries)[i], indexed("HDAConfigDefault", i));
        if (!entry) {
            return Error{entry.error()};
        }
        resource.entries.push_back(std::move(*entry));
    }
    return resource;
}

const plist::Value* hdaConfigDefaultOf(const plist::Dictionary& info) {
    // Three places are searched in turn: the dictionary itself, then the personality named "HDA
    // Hardware Config Resource", then every personality in iteration order. The first
    // HDAConfigDefault found is returned even if it is not an array; configDefaultsFrom then
    // rejects it.
    if (const plist::Value* direct = info.find("HDAConfigDefault")) {
        return direct;
    }
    const plist::Dictionary* personalities = info.dict("IOKitPersonalities");
    if (!personalities) {
        return nullptr;
    }
    // When the named personality exists, its answer is final: if it lacks HDAConfigDefault, null
    // comes back without the other personalities being searched.
    if (const plist::Dictionary* own = personalities->dict("HDA Hardware Config Resource")) {
        return own->find("HDAConfigDefault");
    }
    // A plug-in carrying pin configurations names its personality as it likes.
    for (const auto& [name, personality] : *personalities) {
        const plist::Dictionary* dictionary = personality.dict();
        if (const plist::Value* entries =
                dictionary ? dictionary->find("HDAConfigDefault") : nullptr) {
            return entries;
        }
    }
    return nullptr;
}

Result<HardwareConfigResource> hardwareConfigFrom(const plist::Dictionary& info) {
    const plist::Value* entries = hdaConfigDefaultOf(info);
    if (!entries) {
        return Error{"IOKitPersonalities: no personality with HDAConfigDefault"};
    }
    return configDefaultsFrom(*entries);
}

Result<plist::Value> readResourceValue(const fs::path& path) {
    // When the read error starts with "<path>: ", that prefix is cut off so a caller can put the
    // file's name in front without it appearing twice; other errors pass unchanged.
    Result<plist::Data> bytes = files::readBytes(path, files::kMaxResourceBytes);
    if (!bytes) {
        const std::string prefix = path.string() + ": ";
        const std::string& error = bytes.error();
        return Error{error.starts_with(prefix) ? error.substr(prefix.size()) : error};
    }
    return parseResourceBytes(*bytes);
}

Result<plist::Dictionary> readResourceDictionary(const fs::path& path) {
    Result<plist::Value> value = readResourceValue(path);
    if (!value) {
        return Error{value.error()};
    }
    if (!value->dict()) {
        return Error{"not a dictionary"};
    }
    // The dictionary is moved out of the parsed value, which is dropped on return.
    return std::move(*value->dict());
}

Status readResourceFile(const fs::path& path, ResourceSet& set) {
    // Read and parse errors carry the full path, while content errors carry only the file name,
    // which is the same name recorded with the entry in set. Entries are pushed only after a
    // conversion succeeds, so on any error set is left as it was.
    const std::string source = path.filename().string();
    std::error_code error;
    // The size is taken from the file system before reading, so an oversized regular file is
    // refused without being loaded; parseResourceBytes checks the byte count again for whatever
    // does get read.
    if (fs::is_regular_file(path, error) && fs::file_size(path, error) > kMaxResourceBytes) {
        return Error{path.string() + ": too large for a resource file"};
    }
    Result<plist::Data> bytes = files::readBytes(path);
    if (!bytes) {
        return Error{bytes.error()};
    }
    Result<plist::Value> value = parseResourceBytes(*bytes);
    // A parse failure and a non-dictionary both end here, under one message that names the path.
    const plist::Dictionary* dictionary = value ? value->dict() : nullptr;
    if (!dictionary) {
        return Error{
            path.string() + ": " +
            (value ? std::string("the property list is not a dictionary") : value.error())};
    }
    auto failed = [&](const std::string& reason) { return Error{source + ": " + reason}; };
    // The kind is chosen by the first key that matches, in this order. A dictionary holding both
    // PathMaps and PathMapRef is therefore read only as a platform file.
    if (dictionary->contains("PathMaps")) {
        auto platform = platformFrom(*dictionary);
        if (!platform) {
            return failed(platform.error());
        }
        set.platforms.push_back({source, std::move(*platform)});
    } else if (dictionary->contains("PathMapRef")) {
        auto layout = layoutFrom(*dictionary);
        if (!layout) {
            return failed(layout.error());
        }
        set.layouts.push_back({source, std::move(*layout)});
    } else if (dictionary->contains("HDAConfigDefault") ||
               dictionary->contains("IOKitPersonalities")) {
        auto config = hardwareConfigFrom(*dictionary);
        if (!config) {
            return failed(config.error());
        }
        set.hardwareConfigs.push_back({source, std::move(*config)});
    } else {
        return failed(
            "neither a platform file (PathMaps), a layout (PathMapRef) nor a hardware "
            "configuration (HDAConfigDefault)");
    }
    return success();
}

}  // namespace qv::codec
