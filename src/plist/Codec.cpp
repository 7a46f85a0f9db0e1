/*
 * Entry points for reading and writing property lists in either format. parse tells binary from
 * XML by the "bplist00" magic alone: anything else goes to readXml, and a binary list passes
 * checkBinaryNesting before readBinary. The file readers wrap parse with a size-bounded read and
 * record the detected format, so a dictionary can be written back as it came. Writing serializes
 * the value fully in memory and then hands the bytes to an atomic file write.
 */
#include "plist/Codec.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "platform/Files.h"
#include "plist/BinaryReader.h"
#include "plist/BinaryWriter.h"
#include "plist/NestingGuard.h"
#include "plist/XmlReader.h"
#include "plist/XmlWriter.h"

namespace qv::plist {

namespace {

constexpr std::string_view kBinaryMagic = "bplist00";

bool startsWith(const Data& bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

}  // namespace

Result<Value> parse(const Data& input) {
    if (input.empty()) {
        return Error{"the property list is empty"};
    }
    // Inputs longer than the largest 32-bit unsigned count are refused before either reader sees
    // them.
    if (input.size() > std::numeric_limits<std::uint32_t>::max()) {
        return Error{"the property list is too large"};
    }
    // Without the magic the bytes are treated as XML, so damaged binary input without its header
    // gets an XML error.
    if (!startsWith(input, kBinaryMagic)) {
        return readXml(input);
    }
    // The guard has to pass first, because readBinary's unchecked trailer and offset reads rely on
    // it.
    if (auto guard = checkBinaryNesting(input); !guard) {
        return Error{guard.error()};
    }
    return readBinary(input);
}

namespace {

struct ValueFile {
    Value value;
    Format format;
};

Result<ValueFile> readValueFile(const std::filesystem::path& path) {
    // The read is bounded by files::kMaxResourceBytes.
    auto bytes = files::readBytes(path, files::kMaxResourceBytes);
    if (!bytes) {
        return Error{bytes.error()};
    }
    auto value = parse(*bytes);
    if (!value) {
        // Parse errors are prefixed with the path; read errors are passed on as they are.
        return Error{path.string() + ": " + value.error()};
    }
    // The format is detected the same way parse does, by the magic.
    return ValueFile{std::move(*value),
                     startsWith(*bytes, kBinaryMagic) ? Format::Binary : Format::Xml};
}

}  // namespace

Result<Value> readFile(const std::filesystem::path& path) {
    auto file = readValueFile(path);
    if (!file) {
        return Error{file.error()};
    }
    return std::move(file->value);
}

Result<DictionaryFile> readDictionaryFile(const std::filesystem::path& path) {
    auto file = readValueFile(path);
    if (!file) {
        return Error{file.error()};
    }
    // dict() gives null for any root that is not a dictionary; otherwise its contents are moved
    // out of the parsed value.
    Dictionary* dict = file->value.dict();
    if (!dict) {
        return Error{path.string() + ": the property list is not a dictionary"};
    }
    return DictionaryFile{std::move(*dict), file->format};
}

Result<Dictionary> readDictionary(const std::filesystem::path& path) {
    auto file = readDictionaryFile(path);
    if (!file) {
        return Error{file.error()};
    }
    return std::move(file->root);
}

Result<Data> serialize(const Value& value, Format format) {
    // Any format other than Binary is written as XML.
    return format == Format::Binary ? writeBinary(value) : writeXml(value);
}

Status writeFile(const std::filesystem::path& path, const Value& value, Format format,
                 files::Durability durability) {
    // Serialization errors carry the path, while errors from writeBytesAtomically are returned
    // unchanged.
    auto bytes = serialize(value, format);
    if (!bytes) {
        return Error{path.string() + ": " + bytes.error()};
    }
    return files::writeBytesAtomically(path, *bytes, durability);
}

}  // namespace qv::plist
