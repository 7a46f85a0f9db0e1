/*
 * Collects HD Audio codecs from two sources into codec lists keyed by codecKey. On the kernel
 * path, codecEntries lists the class/sound hwC*D* folders. kernelCodecs then reads each folder's
 * vendor and revision IDs and builds a record on the controller two "device" links up, ordered by
 * card and address. On the VoodooHDA path, readVoodooDump loads the dump as UTF-8 text, and
 * codecsFromVoodooDump pulls codec IDs from it, placing each on the first audio controller. Both
 * HDA methods turn an empty list into nothing through unlessEmpty.
 */
#include "hardware/HDA.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <regex>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "hardware/CodecNames.h"
#include "hardware/SysfsAttribute.h"
#include "platform/Files.h"
#include "platform/Utf8.h"

namespace fs = std::filesystem;

namespace {

std::optional<qv::hardware::CodecList> unlessEmpty(qv::hardware::CodecList list) {
    if (list.empty()) {
        return std::nullopt;
    }
    return list;
}

}  // namespace

std::optional<qv::hardware::CodecList> HDA::voodooHDAwithDump(const fs::path& dump,
                                                              const fs::path& sysfsRoot) {
    const qv::Result<std::string> text = qv::hardware::readVoodooDump(dump);
    if (!text) {
        return std::nullopt;
    }
    const pciDevice controller =
        qv::hardware::firstAudioController(sysfsRoot).value_or(pciDevice{});
    return unlessEmpty(qv::hardware::codecsFromVoodooDump(*text, controller));
}

std::optional<qv::hardware::CodecList> HDA::appleHDAwithSysfs(const fs::path& sysfsRoot) {
    qv::hardware::CodecList list;
    for (qv::hardware::PlacedCodec& codec : qv::hardware::kernelCodecs(sysfsRoot)) {
        // The list is keyed by codec key, so two codecs of one ID on two cards collapse to the one
        // last in card and address order.
        list[codec.key] = std::move(codec.record);
    }
    return unlessEmpty(std::move(list));
}

namespace qv::hardware {

std::vector<fs::path> codecEntries(const fs::path& sysfsRoot) {
    static const std::regex kCodecEntryName("hwC[0-9]+D[0-9]+");
    std::vector<fs::path> entries;
    std::error_code ec;
    // A missing class/sound folder sets ec and gives an empty list. An error while iterating stops
    // the scan and keeps the entries found so far.
    for (fs::directory_iterator it(sysfsRoot / "class/sound", ec), end; !ec && it != end;
         it.increment(ec)) {
        if (std::regex_match(it->path().filename().string(), kCodecEntryName)) {
            entries.push_back(it->path());
        }
    }
    // Sorting is by name text, so "hwC0D10" comes before "hwC0D2"; kernelCodecs re-sorts
    // numerically.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::vector<PlacedCodec> kernelCodecs(const fs::path& sysfsRoot) {
    std::vector<PlacedCodec> codecs;
    for (const fs::path& entry : codecEntries(sysfsRoot)) {
        PlacedCodec codec;
        const auto vendorId = readHexAttribute(entry / "vendor_id");
        const auto revisionId = readHexAttribute(entry / "revision_id");
        if (!vendorId || !revisionId ||
            std::sscanf(entry.filename().c_str(), "hwC%uD%u", &codec.card, &codec.address) != 2) {
            continue;
        }
        const auto codecId = static_cast<std::uint32_t>(*vendorId);
        codec.key = codecKey(codecId);
        // The codec's "device" link leads to its card, the card's to the PCI controller.
        codec.record =
            kernelCodecRecord(entry / "device" / "device", codecId,
                              static_cast<std::uint32_t>(*revisionId), isModemCodecEntry(entry));
        codecs.push_back(std::move(codec));
    }
    // Numeric order by card, then address: hwC0D2 comes before hwC0D10, and both come before
    // hwC1D0.
    std::ranges::sort(codecs, [](const PlacedCodec& a, const PlacedCodec& b) {
        return std::tie(a.card, a.address) < std::tie(b.card, b.address);
    });
    return codecs;
}

bool isModemCodecEntry(const fs::path& codecEntry) {
    const auto audioGroup = readHexAttribute(codecEntry / "afg");
    const auto modemGroup = readHexAttribute(codecEntry / "mfg");
    // Only an explicit afg of 0 counts. A missing afg compares unequal to 0, and a missing mfg
    // reads as 0, so either one leaves the entry an audio codec.
    return audioGroup == 0u && modemGroup.value_or(0) != 0;
}

CodecRecord kernelCodecRecord(const fs::path& controllerFolder, std::uint32_t codecId,
                              std::uint32_t revision, bool modem) {
    CodecRecord record = codecRecord(pciDevice::create(controllerFolder),
                                     codecNameForId(codecId, revision), revision);
    // A controller with no bound driver gets "unknown", so every kernel record carries a driver
    // name.
    record.driver = boundDriver(controllerFolder).value_or("unknown");
    record.modem = modem;
    return record;
}

Result<std::string> readVoodooDump(const fs::path& dump) {
    Result<plist::Data> bytes = files::readBytes(dump, files::kMaxDumpTextBytes);
    if (!bytes) {
        return Error{bytes.error()};
    }
    std::string text(bytes->begin(), bytes->end());
    // A dump that is not valid UTF-8 is refused with an error naming the file.
    if (!qv::isValidUtf8(text)) {
        return Error{dump.string() + ": not UTF-8 text"};
    }
    return text;
}

CodecList codecsFromVoodooDump(std::string_view text, const pciDevice& controller) {
    constexpr std::string_view kPrefix = "Codec ID: 0x";
    constexpr std::size_t kDigits = 8;
    const auto isLowerHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    CodecList list;
    for (std::size_t at = text.find(kPrefix); at != std::string_view::npos;
         at = text.find(kPrefix, at + 1)) {
        const std::string_view digits = text.substr(at + kPrefix.size(), kDigits);
        // Matches are skipped when fewer than 8 characters remain or the digits include upper
        // case; "Codec ID: 0x10EC0892" is skipped.
        if (digits.size() != kDigits || !std::all_of(digits.begin(), digits.end(), isLowerHex)) {
            continue;
        }
        std::uint32_t codecId = 0;
        // All 8 characters are hex and 8 hex digits fit in 32 bits, so the parse cannot fail or
        // overflow.
        std::from_chars(digits.data(), digits.data() + kDigits, codecId, 16);
        // A codec ID listed twice writes the same key again, leaving one record.
        list[codecKey(codecId)] = codecRecord(controller, codecNameForId(codecId));
    }
    return list;
}

}  // namespace qv::hardware
