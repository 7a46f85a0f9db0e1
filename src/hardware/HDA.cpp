#include "hardware/HDA.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include "hardware/CodecNames.h"
#include "hardware/SysfsAttribute.h"

namespace fs = std::filesystem;

namespace {

std::optional<qv::hardware::CodecList> unlessEmpty(qv::hardware::CodecList list) {
    if (list.empty()) {
        return std::nullopt;
    }
    return list;
}

// The content of a regular file; nothing for anything else (a folder, a pipe) or on a read
// error.
std::optional<std::string> readWholeFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text;
    char buffer[64 * 1024];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::optional<qv::hardware::CodecList> HDA::voodooHDAwithDump(const fs::path& dump,
                                                              const fs::path& sysfsRoot) {
    const std::optional<std::string> text = readWholeFile(dump);
    if (!text || !qv::hardware::isValidUtf8(*text)) {
        return std::nullopt;
    }
    const pciDevice controller =
        qv::hardware::firstAudioController(sysfsRoot).value_or(pciDevice{});
    return unlessEmpty(qv::hardware::codecsFromVoodooDump(*text, controller));
}

std::optional<qv::hardware::CodecList> HDA::appleHDAwithSysfs(const fs::path& sysfsRoot) {
    qv::hardware::CodecList list;
    for (const fs::path& entry : qv::hardware::codecEntries(sysfsRoot)) {
        const auto vendorId = qv::hardware::readHexAttribute(entry / "vendor_id");
        const auto revisionId = qv::hardware::readHexAttribute(entry / "revision_id");
        if (!vendorId || !revisionId) {
            continue;
        }
        const auto codecId = static_cast<std::uint32_t>(*vendorId);
        const auto revision = static_cast<std::uint32_t>(*revisionId);
        // The codec's "device" link leads to its card, the card's to the PCI controller.
        const pciDevice controller = pciDevice::create(entry / "device" / "device");
        list[qv::hardware::codecKey(codecId)] = qv::hardware::codecRecord(
            controller, qv::hardware::codecNameForId(codecId, revision), revision);
    }
    return unlessEmpty(std::move(list));
}

namespace qv::hardware {

std::vector<fs::path> codecEntries(const fs::path& sysfsRoot) {
    static const std::regex kCodecEntryName("hwC[0-9]+D[0-9]+");
    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(sysfsRoot / "class/sound", ec), end; !ec && it != end;
         it.increment(ec)) {
        if (std::regex_match(it->path().filename().string(), kCodecEntryName)) {
            entries.push_back(it->path());
        }
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

CodecList codecsFromVoodooDump(std::string_view text, const pciDevice& controller) {
    static const std::regex kCodecIdLine("Codec ID: 0x([0-9a-f]{8})");
    CodecList list;
    using Iterator = std::regex_iterator<std::string_view::const_iterator>;
    for (Iterator it(text.begin(), text.end(), kCodecIdLine), end; it != end; ++it) {
        const auto codecId = static_cast<std::uint32_t>(std::stoul((*it)[1].str(), nullptr, 16));
        list[codecKey(codecId)] = codecRecord(controller, codecNameForId(codecId));
    }
    return list;
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t minimum = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, minimum = 0x80, cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, minimum = 0x800, cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, minimum = 0x10000, cp = lead & 0x07;
        } else {
            return false;
        }
        if (bytes.size() - i < length) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace qv::hardware
