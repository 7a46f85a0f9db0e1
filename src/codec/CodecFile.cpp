#include "codec/CodecFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "codec/CodecReader.h"

namespace qv::codec {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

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
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return Error{"cannot open " + path + ": " + std::strerror(errno)};
    }
    return readAtMost(file.get(), path);
}

Result<std::vector<Codec>> readCodecFile(const std::string& path) {
    Result<std::string> text = readCodecText(path);
    if (!text) {
        return Error{text.error()};
    }
    Result<std::vector<Codec>> codecs = readCodecs(*text);
    if (!codecs) {
        return Error{displayName(path) + ", " + codecs.error()};
    }
    return codecs;
}

}  // namespace qv::codec
