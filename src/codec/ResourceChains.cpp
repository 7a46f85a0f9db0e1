#include "codec/ResourceChains.h"

#include <algorithm>

#include "codec/ResourceReader.h"
#include "platform/Files.h"

namespace qv::codec {

namespace {

std::vector<std::filesystem::path> platformFiles(const std::filesystem::path& resources) {
    std::error_code error;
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
    std::ranges::sort(files);
    return files;
}

Result<plist::Value> readPlatformFile(const std::filesystem::path& file) {
    Result<plist::Data> bytes = files::readBytes(file);
    if (!bytes) {
        return Error{bytes.error()};
    }
    Result<plist::Value> value = parseResourceBytes(*bytes);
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
        if (!nodeId || !nodeId->integer()) {
            return std::nullopt;
        }
        const std::int64_t nid = nodeId->integer()->asSigned();
        if (nid < 0 || nid > 0xFF) {
            break;
        }
        chain.push_back(static_cast<NodeId>(nid));
    }
    return array.empty() ? std::nullopt : std::optional(std::move(chain));
}

// Every chain anywhere in the value, in document order (walked without recursion, so no
// nesting depth can exhaust the stack).
void collectChains(const plist::Value& root, std::vector<std::vector<NodeId>>& chains) {
    std::vector<const plist::Value*> pending{&root};
    while (!pending.empty()) {
        const plist::Value* value = pending.back();
        pending.pop_back();
        std::vector<const plist::Value*> children;
        if (const plist::Array* array = value->array()) {
            if (std::optional<std::vector<NodeId>> chain = chainOf(*array)) {
                chains.push_back(std::move(*chain));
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
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

}  // namespace

Result<std::vector<std::vector<NodeId>>> resourceChains(const std::filesystem::path& resources) {
    const std::vector<std::filesystem::path> files = platformFiles(resources);
    if (files.empty()) {
        return Error{resources.string() + " holds no platform file (Platforms.xml)"};
    }
    std::vector<std::vector<NodeId>> chains;
    for (const std::filesystem::path& file : files) {
        Result<plist::Value> platform = readPlatformFile(file);
        if (!platform) {
            return Error{platform.error()};
        }
        collectChains(*platform, chains);
    }
    return chains;
}

}  // namespace qv::codec
