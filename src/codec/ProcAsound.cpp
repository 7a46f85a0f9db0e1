#include "codec/ProcAsound.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <tuple>

#include "codec/CodecFile.h"
#include "codec/CodecName.h"
#include "codec/CodecReader.h"

namespace qv::codec {

namespace {

// The number after a prefix when the rest of the name is all digits ("card12" -> 12).
std::optional<unsigned> numberAfter(std::string_view name, std::string_view prefix) {
    // A bare prefix such as "card" has no number.
    if (!name.starts_with(prefix) || name.size() == prefix.size()) {
        return std::nullopt;
    }
    unsigned value = 0;
    const char* end = name.data() + name.size();
    // Decimal only: a sign, a non-digit or a value too big for unsigned fails, and so does
    // trailing text, so "card1a" gives nothing.
    const auto [at, error] = std::from_chars(name.data() + prefix.size(), end, value);
    if (error != std::errc() || at != end) {
        return std::nullopt;
    }
    return value;
}

// The codec a codec file describes, and the function groups it names.
void readCodecOf(ProcCodec& entry) {
    const std::string name = entry.file.string();
    Result<std::string> text = readCodecText(name);
    if (!text) {
        // A read failure keeps the reader's message as it is; a parse failure is prefixed with the
        // file name.
        entry.codec = Error{text.error()};
        return;
    }
    Result<std::vector<Codec>> read = readCodecs(*text);
    if (!read) {
        entry.codec = Error{name + ", " + read.error()};
        return;
    }
    entry.codec = std::move(read->front());
    // The groups come from the same text the codec was parsed from.
    entry.groups = functionGroups(*text);
}

}  // namespace

FunctionGroups functionGroups(std::string_view text) {
    constexpr std::string_view kModem = "Modem Function Group: 0x";
    FunctionGroups groups;
    bool inCodec = false;
    // The text is read line by line; a last line without a newline is taken whole.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Leading spaces and tabs are dropped, so a blank line becomes empty.
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        if (line.starts_with("Codec:")) {
            // A second "Codec:" line ends the scan, so only the first codec's groups count.
            if (inCodec) {
                break;
            }
            inCodec = true;
        } else if (line.starts_with(kModem)) {
            unsigned node = 0;
            const char* digits = line.data() + kModem.size();
            // The node is read as hex after the prefix; a line that does not parse leaves any
            // earlier value.
            if (std::from_chars(digits, line.data() + line.size(), node, 16).ec == std::errc()) {
                groups.modem = node;
            }
        } else if (line.starts_with("AFG Function Id") || line.starts_with("Default PCM:") ||
                   line.starts_with("Node 0x")) {
            groups.audio = true;
        }
    }
    return groups;
}

std::vector<ProcCodec> readProcCodecs(const std::filesystem::path& procRoot) {
    struct Found {
        unsigned card;
        unsigned address;
        std::filesystem::path file;
    };
    std::vector<Found> found;
    std::error_code error;
    // The error_code overloads make a missing or unreadable directory yield no entries instead of
    // throwing.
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
    // Directory order is unspecified, so sorting by card and then by address keeps the list in the
    // same order every time.
    std::ranges::sort(found, [](const Found& a, const Found& b) {
        return std::tie(a.card, a.address) < std::tie(b.card, b.address);
    });
    std::vector<ProcCodec> codecs;
    for (const Found& entry : found) {
        ProcCodec codec{entry.card, entry.file};
        // Every file found gets an entry, including ones that fail to read or parse.
        readCodecOf(codec);
        codecs.push_back(std::move(codec));
    }
    return codecs;
}

std::vector<hardware::PlacedCodec> procPlacedCodecs(const std::vector<ProcCodec>& codecs,
                                                    const std::filesystem::path& sysfsRoot) {
    std::vector<hardware::PlacedCodec> placed;
    for (const ProcCodec& entry : codecs) {
        // Entries holding an error are left out.
        if (!entry.codec) {
            continue;
        }
        const std::filesystem::path card =
            sysfsRoot / "class/sound" / ("card" + std::to_string(entry.card));
        hardware::CodecRecord record =
            hardware::kernelCodecRecord(card / "device", entry.codec->vendorId,
                                        entry.codec->revisionId, entry.groups.isModemOnly());
        // The record's model is replaced by the codec's display name.
        record.model = codecDisplayName(*entry.codec);
        // The address comes from the parsed codec, not from the file name.
        placed.push_back({entry.card, entry.codec->address,
                          hardware::codecKey(entry.codec->vendorId), std::move(record)});
    }
    return placed;
}

std::optional<std::string> procAsoundProblem(const std::filesystem::path& procRoot) {
    const std::filesystem::path asound = procRoot / "asound";
    std::error_code error;
    // A failure to check existence is also reported as a missing directory.
    if (!std::filesystem::exists(asound, error)) {
        return asound.string() + " does not exist: no sound driver of the kernel is loaded";
    }
    std::filesystem::directory_iterator cards(asound, error);
    if (error) {
        return asound.string() + " cannot be read: " + error.message();
    }
    if (readProcCodecs(procRoot).empty()) {
        return asound.string() +
               " holds no codec file (card*/codec#*): the kernel drives no HD "
               "Audio codec";
    }
    return std::nullopt;
}

}  // namespace qv::codec
