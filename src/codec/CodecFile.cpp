#include "codec/CodecFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "codec/CodecReader.h"
#include "platform/Files.h"

namespace qv::codec {

namespace {

std::string displayName(const std::string& path) {
    return path == "-" ? std::string("standard input") : path;
}

// Reads up to one byte past the limit, so an over-long text is known without reading it all.
Result<std::string> readAtMost(std::FILE* file, const std::string& name) {
    std::string text;
    char buffer[65536];
    while (text.size() <= kMaxCodecTextSize) {
        const std::size_t count = std::fread(buffer, 1, sizeof buffer, file);
        text.append(buffer, count);
        if (count < sizeof buffer) {
            if (std::ferror(file)) {
                return Error{"cannot read " + name + ": " + std::strerror(errno)};
            }
            break;
        }
    }
    if (text.size() > kMaxCodecTextSize) {
        return Error{name + " is larger than 16 MiB, which no codec dump is"};
    }
    return text;
}

}  // namespace

Result<std::string> readCodecText(const std::string& path) {
    if (path == "-") {
        return readAtMost(stdin, displayName(path));
    }
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return Error{path + " is a folder, not a codec dump"};
    }
    // The one reader of files: it refuses a pipe or device in place of a dump, which could
    // block forever, and a file past the limit before reading it.
    Result<Bytes> bytes = files::readBytes(path, kMaxCodecTextSize);
    if (!bytes) {
        return Error{"cannot read " + bytes.error()};
    }
    return std::string(bytes->begin(), bytes->end());
}

Result<CodecFileContents> readCodecFileContents(const std::string& path) {
    Result<std::string> text = readCodecText(path);
    if (!text) {
        return Error{text.error()};
    }
    Result<std::vector<Codec>> codecs = readCodecs(*text);
    if (!codecs) {
        return Error{displayName(path) + ", " + codecs.error()};
    }
    return CodecFileContents{std::move(*text), std::move(*codecs)};
}

Result<std::vector<Codec>> readCodecFile(const std::string& path) {
    Result<CodecFileContents> contents = readCodecFileContents(path);
    if (!contents) {
        return Error{contents.error()};
    }
    return std::move(contents->codecs);
}

}  // namespace qv::codec
