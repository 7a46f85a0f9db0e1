#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hardware/CodecRecord.h"
#include "hardware/PciDevice.h"
#include "platform/Result.h"

// The two ways the machine's HD Audio codecs are found. Each answers nothing when it finds no
// codec.
class HDA {
  public:
    // The VoodooHDA path: the codec IDs of a VoodooHDA dump text, each on the machine's first
    // HD Audio controller under the sysfs root (a dump describes one controller and does not
    // name it). A dump that is missing, unreadable or not UTF-8 gives nothing.
    static std::optional<qv::hardware::CodecList> voodooHDAwithDump(
        const std::filesystem::path& dump, const std::filesystem::path& sysfsRoot);

    // The Apple-driver path, served by the kernel's HDA driver: every <sysfs>/class/sound/
    // hwC<card>D<codec> with its "vendor_id" and "revision_id", on the PCI controller the
    // card's "device" link leads to, with the driver that holds the controller; its "afg" and
    // "mfg" tell a modem. A codec missing either number is skipped.
    static std::optional<qv::hardware::CodecList> appleHDAwithSysfs(
        const std::filesystem::path& sysfsRoot);
};

namespace qv::hardware {

// The codec entries of the sound class folder under the sysfs root ("hwC0D0", "hwC1D2", ...),
// sorted by name. Each has "vendor_id" and "revision_id"; its "device" link leads to its card,
// the card's "device" link to the PCI controller.
std::vector<std::filesystem::path> codecEntries(const std::filesystem::path& sysfsRoot);

// A codec the kernel's HD Audio driver lists, at its place: its card and its address on the
// card's link.
struct PlacedCodec {
    unsigned card = 0;
    unsigned address = 0;
    // The key form of its codec ID ("0x10EC0892").
    std::string key;
    CodecRecord record;
};

// Every codec entry of the sound class folder with both numbers, each on the PCI controller of
// its card, by card then address; two codecs of one codec ID are two entries.
std::vector<PlacedCodec> kernelCodecs(const std::filesystem::path& sysfsRoot);

// Whether a codec entry is a modem: its "mfg" names a modem function group and its "afg" no
// audio function group (each holds the group's node, 0 where there is none). An entry that
// does not say is taken for an audio codec.
bool isModemCodecEntry(const std::filesystem::path& codecEntry);

// A codec the kernel's HD Audio driver describes, on the PCI controller of a sysfs device
// folder: named by ID and revision, with the driver that holds the controller.
CodecRecord kernelCodecRecord(const std::filesystem::path& controllerFolder, std::uint32_t codecId,
                              std::uint32_t revision, bool modem);

// The text of a VoodooHDA dump: a regular file of at most the dump limit, in UTF-8. The error
// names the file and why it is refused.
Result<std::string> readVoodooDump(const std::filesystem::path& dump);

// Every "Codec ID: 0x" line of a VoodooHDA dump with 8 lower-case hex digits, named by ID
// alone; a codec listed twice gives one record.
CodecList codecsFromVoodooDump(std::string_view text, const pciDevice& controller);

}  // namespace qv::hardware
