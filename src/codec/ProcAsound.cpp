#include "codec/ProcAsound.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <tuple>

#include "codec/CodecFile.h"

namespace qv::codec {

namespace {

// The number after a prefix when the rest of the name is all digits ("card12" -> 12).
std::optional<unsigned> numberAfter(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || name.size() == prefix.size()) {
        return std::nullopt;
    }
    unsigned value = 0;
    const char* end = name.data() + name.size();
    const auto [at, error] = std::from_chars(name.data() + prefix.size(), end, value);
    if (error != std::errc() || at != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::vector<ProcCodec> readProcCodecs(const std::filesystem::path& procRoot) {
    struct Found {
        unsigned card;
        unsigned address;
        std::filesystem::path file;
    };
    std::vector<Found> found;
    std::error_code error;
    for (const auto& card : std::filesystem::directory_iterator(procRoot / "asound", error)) {
        const std::optional<unsigned> cardNumber =
            numberAfter(card.path().filename().string(), "card");
        if (!cardNumber || !card.is_directory(error)) {
            continue;
        }
        for (const auto& file : std::filesystem::directory_iterator(card.path(), error)) {
            if (const auto address = numberAfter(file.path().filename().string(), "codec#")) {
                found.push_back({*cardNumber, *address, file.path()});
            }
        }
    }
    std::ranges::sort(found, [](const Found& a, const Found& b) {
        return std::tie(a.card, a.address) < std::tie(b.card, b.address);
    });
    std::vector<ProcCodec> codecs;
    for (const Found& entry : found) {
        ProcCodec codec{entry.card, entry.file};
        Result<std::vector<Codec>> read = readCodecFile(entry.file.string());
        if (!read) {
            codec.codec = Error{read.error()};
        } else {
            codec.codec = std::move(read->front());
        }
        codecs.push_back(std::move(codec));
    }
    return codecs;
}

}  // namespace qv::codec
