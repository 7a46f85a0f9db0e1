/*
 * Reads node chains out of the driver's resource files. resourceChains reads every platform file
 * that platformFiles gives for a path and gathers chains from all of them. layoutChains works from
 * a layoutN file instead: layoutFrom reads its PathMapRef entries, layoutPlatformFile picks the
 * platform file that goes with the layout, and chains are gathered only from the path maps those
 * entries name. Both routes go through collectChains, which walks a plist value and takes each
 * array that chainOf accepts as one chain. Errors put the failing file's path in front of the
 * reader's message.
 */
#include "codec/ResourceChains.h"

#include <algorithm>
#include <optional>
#include <string>

#include "codec/ResourceReader.h"
#include "platform/Files.h"

namespace qv::codec {

namespace {

// Reads a platform file as any plist value. The path goes in front of the reader's error so that,
// among several files, the failure names the one that broke.
Result<plist::Value> readPlatformFile(const std::filesystem::path& file) {
    Result<plist::Value> value = readResourceValue(file);
    if (!value) {
        return Error{file.string() + ": " + value.error()};
    }
    return value;
}

// The NodeIDs of an array of node dictionaries, or nothing for any other array.
std::optional<std::vector<NodeId>> chainOf(const plist::Array& array) {
    std::vector<NodeId> chain;
    for (const plist::Value& element : array) {
        const plist::Dictionary* node = element.dict();
        const plist::Value* nodeId = node ? node->find("NodeID") : nullptr;
        // One element without an integer NodeID means the array is not a chain, and collectChains
        // then looks inside it; an array of strings is one example.
        if (!nodeId || !nodeId->integer()) {
            return std::nullopt;
        }
        const std::int64_t nid = nodeId->integer()->asSigned();
        // A NodeID out of range cuts the chain but keeps the nodes before it: NodeIDs 20, 511, 12
        // give the chain [20]. Elements after the cut are not looked at.
        if (nid < 0 || nid > 0xFF) {
            break;
        }
        chain.push_back(static_cast<NodeId>(nid));
    }
    // An empty array is not a chain. A non-empty array cut at its first node still comes back as
    // an empty chain.
    return array.empty() ? std::nullopt : std::optional(std::move(chain));
}

// Every chain anywhere in the value, in document order (walked without recursion, so no
// nesting depth can exhaust the stack).
void collectChains(const plist::Value& root, std::vector<std::vector<NodeId>>& chains) {
    // An explicit stack of values still to visit stands in for recursion.
    std::vector<const plist::Value*> pending{&root};
    while (!pending.empty()) {
        const plist::Value* value = pending.back();
        pending.pop_back();
        std::vector<const plist::Value*> children;
        if (const plist::Array* array = value->array()) {
            if (std::optional<std::vector<NodeId>> chain = chainOf(*array)) {
                chains.push_back(std::move(*chain));
                // A chain is taken whole: the dictionaries inside it are not searched for more
                // chains.
                continue;
            }
            for (const plist::Value& element : *array) {
                children.push_back(&element);
            }
        } else if (const plist::Dictionary* dict = value->dict()) {
            for (const auto& entry : *dict) {
                children.push_back(&entry.value);
            }
        }
        // Children go on the stack in reverse, so the first child is popped next and document
        // order holds: for [A, B], B is pushed before A, and A is visited first.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

// A resource file of the folder by its name without ".xml": the plain file, else the ".zlib".
std::optional<std::filesystem::path> resourceFile(const std::filesystem::path& folder,
                                                  const std::string& stem) {
    std::error_code error;
    // The plain ".xml" wins when both files exist. With the error_code overload, a path that
    // cannot be checked counts as absent instead of throwing.
    for (const char* suffix : {".xml", ".xml.zlib"}) {
        const std::filesystem::path file = folder / (stem + suffix);
        if (std::filesystem::is_regular_file(file, error)) {
            return file;
        }
    }
    return std::nullopt;
}

// Same as readPlatformFile, but the top level must be a dictionary.
Result<plist::Dictionary> readNamedDictionary(const std::filesystem::path& file) {
    Result<plist::Dictionary> dictionary = readResourceDictionary(file);
    if (!dictionary) {
        return Error{file.string() + ": " + dictionary.error()};
    }
    return dictionary;
}

// The platform file a layout of the folder goes with.
Result<std::filesystem::path> layoutPlatformFile(const std::filesystem::path& folder,
                                                 std::int64_t layout) {
    // For layout 3 this tries Platforms3.xml, then Platforms3.xml.zlib, then Platforms.xml, then
    // Platforms.xml.zlib.
    for (const std::string& stem :
         {"Platforms" + std::to_string(layout), std::string("Platforms")}) {
        if (auto file = resourceFile(folder, stem)) {
            return *file;
        }
    }
    const std::vector<std::filesystem::path> files = platformFiles(folder);
    // The fallback works only when there is exactly one file; with none or several, nothing ties a
    // file to the layout.
    if (files.size() == 1) {
        return files.front();
    }
    return Error{folder.string() + " holds " + std::to_string(files.size()) +
                 " platform files and neither Platforms" + std::to_string(layout) +
                 ".xml nor Platforms.xml: which one layout " + std::to_string(layout) +
                 " goes with is not known"};
}

}  // namespace

std::vector<std::filesystem::path> platformFiles(const std::filesystem::path& resources) {
    std::error_code error;
    // A path that is not a directory, including a missing one, comes back as the one file, so
    // reading it later reports the error.
    if (!std::filesystem::is_directory(resources, error)) {
        return {resources};
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(resources, error)) {
        if (entry.is_regular_file(error) &&
            entry.path().filename().string().starts_with("Platforms")) {
            files.push_back(entry.path());
        }
    }
    // The directory iterator's order is unspecified, so sorting gives the same file order, and the
    // same chain order, on every run.
    std::ranges::sort(files);
    return files;
}

Result<LayoutChains> layoutChains(const std::filesystem::path& folder, std::int64_t layout) {
    const std::string layoutName = "layout" + std::to_string(layout);
    const std::optional<std::filesystem::path> layoutFile = resourceFile(folder, layoutName);
    if (!layoutFile) {
        return Error{folder.string() + " has no " + layoutName + ".xml (or " + layoutName +
                     ".xml.zlib)"};
    }
    Result<plist::Dictionary> layoutDictionary = readNamedDictionary(*layoutFile);
    if (!layoutDictionary) {
        return Error{layoutDictionary.error()};
    }
    // layoutFrom reads the PathMapRef entries whose PathMapIDs select the path maps.
    Result<LayoutResource> read = layoutFrom(*layoutDictionary);
    if (!read) {
        return Error{layoutFile->string() + ": " + read.error()};
    }
    Result<std::filesystem::path> platformFile = layoutPlatformFile(folder, layout);
    if (!platformFile) {
        return Error{platformFile.error()};
    }
    Result<plist::Dictionary> platform = readNamedDictionary(*platformFile);
    if (!platform) {
        return Error{platform.error()};
    }
    // A platform file without a PathMaps array is searched as an empty one, so every reference
    // fails with an error that names the missing path map.
    static const plist::Array kNoPathMaps;
    const plist::Array* pathMaps = platform->array("PathMaps");
    LayoutChains found{*layoutFile, *platformFile, {}};
    // Chains build up in reference order; a path map named twice adds its chains twice.
    for (const PathMapReference& reference : read->references) {
        const auto named = [&](const plist::Value& pathMap) {
            const plist::Dictionary* entry = pathMap.dict();
            const plist::Value* id = entry ? entry->find("PathMapID") : nullptr;
            // A reference without a PathMapID matches no path map, since an empty optional never
            // equals a number, and gives the "(none named)" error.
            return id && id->integer() && id->integer()->asSigned() == reference.pathMapId;
        };
        const plist::Array& maps = pathMaps ? *pathMaps : kNoPathMaps;
        const auto pathMap = std::ranges::find_if(maps, named);
        if (pathMap == maps.end()) {
            return Error{platformFile->string() + " has no path map " +
                         (reference.pathMapId ? std::to_string(*reference.pathMapId)
                                              : std::string("(none named)")) +
                         ", which " + layoutFile->filename().string() + " names"};
        }
        // The dict() call cannot be null here, because named matches only dictionaries. A path map
        // without a "PathMap" key adds no chains and raises no error.
        if (const plist::Value* map = pathMap->dict()->find("PathMap")) {
            collectChains(*map, found.chains);
        }
    }
    return found;
}

Result<std::vector<std::vector<NodeId>>> resourceChains(const std::filesystem::path& resources) {
    const std::vector<std::filesystem::path> files = platformFiles(resources);
    // The list is empty only when a folder holds no file whose name starts with "Platforms".
    if (files.empty()) {
        return Error{resources.string() + " holds no platform file (Platforms.xml)"};
    }
    std::vector<std::vector<NodeId>> chains;
    for (const std::filesystem::path& file : files) {
        // The first file that cannot be read stops the whole read, and the chains from earlier
        // files are thrown away.
        Result<plist::Value> platform = readPlatformFile(file);
        if (!platform) {
            return Error{platform.error()};
        }
        collectChains(*platform, chains);
    }
    return chains;
}

}  // namespace qv::codec
