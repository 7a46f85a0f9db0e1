#pragma once

#include <filesystem>

#include "platform/Files.h"
#include "platform/Result.h"
#include "plist/Value.h"

// Reading and writing property lists, XML and binary, with our own readers (XmlReader.h, strict,
// BinaryReader.h, exact) and writers (XmlWriter.h, BinaryWriter.h).
namespace qv::plist {

enum class Format { Xml, Binary };

// A property list's dictionary together with the format of the file it came from, so that it
// is written back as it was read (a binary file holds text an XML one cannot).
struct DictionaryFile {
    Dictionary root;
    Format format = Format::Xml;
};

// Parses XML or binary property-list bytes (format detected). Unreadable, truncated or
// non-plist input is an error with a reason: XML that is not well-formed or holds a value that is
// not of its type (XmlReader.h), a binary property list that is damaged (BinaryReader.h). A file
// that reads is one the platform's reader takes as it is, and every value read is kept exactly
// (a NUL in a binary string too).
Result<Value> parse(const Data& bytes);
Result<Value> readFile(const std::filesystem::path& path);
// Reads a property list whose root must be a dictionary.
Result<Dictionary> readDictionary(const std::filesystem::path& path);
Result<DictionaryFile> readDictionaryFile(const std::filesystem::path& path);

Result<Data> serialize(const Value& value, Format format = Format::Xml);
// Writes atomically: a temporary file in the same folder, renamed over the target (see
// files::writeBytesAtomically for the durability).
Status writeFile(const std::filesystem::path& path, const Value& value, Format format = Format::Xml,
                 files::Durability durability = files::Durability::Synced);

}  // namespace qv::plist
