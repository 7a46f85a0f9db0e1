/*
 * Builds a BoardIdentity for a codec dump. The subsystem vendor comes from the codec's Subsystem
 * Id, and the names come from an alsa-info report's DMI section. When the dump names no board and
 * is a kernel codec file read in place, this machine's sysfs DMI names are used instead.
 */
#include "codec/DumpBoard.h"

#include <array>
#include <utility>

namespace qv::codec {

namespace {

// The lines of the DMI section, up to the next "!!" heading.
std::string_view dmiSection(std::string_view text) {
    const std::size_t heading = text.find("!!DMI Information");
    // A text with no DMI heading, such as a bare codec dump, leaves every name empty.
    if (heading == std::string_view::npos) {
        return {};
    }
    std::string_view section = text.substr(heading);
    const std::size_t firstLine = section.find('\n');
    if (firstLine == std::string_view::npos) {
        return {};
    }
    section.remove_prefix(firstLine + 1);
    // The heading's underline ("!!------") starts the section; the next heading ends it.
    return section.substr(0, section.find("\n!!"));
}

}  // namespace

hardware::BoardIdentity dumpBoard(std::string_view text, const Codec& codec) {
    hardware::BoardIdentity identity;
    // Only the high 16 bits are the vendor; a zero there leaves subsystemVendor unset.
    if (codec.subsystemId >> 16 != 0) {
        identity.subsystemVendor = static_cast<std::uint16_t>(codec.subsystemId >> 16);
    }
    const std::array<std::pair<std::string_view, std::string*>, 5> fields{{
        {"Manufacturer:", &identity.systemVendor},
        {"Product Name:", &identity.productName},
        {"Product Version:", &identity.productVersion},
        {"Board Vendor:", &identity.boardVendor},
        {"Board Name:", &identity.boardName},
    }};
    std::string_view section = dmiSection(text);
    while (!section.empty()) {
        const std::size_t end = section.find('\n');
        const std::string_view line = section.substr(0, end);
        section.remove_prefix(end == std::string_view::npos ? section.size() : end + 1);
        for (const auto& [label, field] : fields) {
            // A label must start its line, and the first line carrying a label wins over later
            // repeats.
            if (line.starts_with(label) && field->empty()) {
                *field = hardware::dmiText(std::string(line.substr(label.size())));
            }
        }
    }
    return identity;
}

hardware::BoardIdentity dumpFileBoard(const std::filesystem::path& file, std::string_view text,
                                      const Codec& codec, const std::filesystem::path& procRoot,
                                      const std::filesystem::path& sysfsRoot) {
    hardware::BoardIdentity board = dumpBoard(text, codec);
    std::error_code ec;
    // Both paths are made absolute and normalized, so /proc/asound/card0/codec#0 with procRoot
    // /proc gives card0/codec#0. A file elsewhere gives a path that starts with "..", and paths
    // that cannot be related give an empty one.
    const std::filesystem::path where =
        std::filesystem::absolute(file, ec).lexically_normal().lexically_relative(
            std::filesystem::absolute(procRoot / "asound", ec).lexically_normal());
    if (board.named() || where.empty() || *where.begin() == "..") {
        return board;
    }
    hardware::BoardIdentity here = hardware::readDmiIdentity(sysfsRoot);
    // The sysfs names describe this machine, but the subsystem vendor still comes from the dump's
    // own codec.
    here.subsystemVendor = board.subsystemVendor;
    return here;
}

}  // namespace qv::codec
