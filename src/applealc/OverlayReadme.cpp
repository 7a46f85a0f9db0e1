#include "applealc/OverlayReadme.h"

#include <cstdio>

#include "codec/CodecName.h"

namespace qv::applealc {

namespace {

// The layout id as the 4 bytes of a layout-id property, least significant first.
std::string layoutIdBytes(std::int64_t layout) {
    char text[16];
    const auto value = static_cast<std::uint32_t>(layout);
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", value & 0xFF, (value >> 8) & 0xFF,
                  (value >> 16) & 0xFF, value >> 24);
    return text;
}

}  // namespace

std::string overlayReadme(const codec::Codec& board, const std::string& folder,
                          std::int64_t layout) {
    const std::string id = std::to_string(layout);
    const std::string codecId = codec::hex32(board.vendorId);
    std::string text =
        "Layout " + id + " for this board's " + codec::codecDisplayName(board) + " (codec ID " +
        codecId + " at address " + std::to_string(board.address) +
        "), as an overlay of AppleALC's Resources folder.\n"
        "\n"
        "What is here\n"
        "  " +
        folder + "/layout" + id + ".xml and " + folder + "/Platforms" + id +
        ".xml: the layout and its path map, built for this board's codec.\n"
        "  " +
        folder + "/Info.plist: the folder's Info.plist with Id " + id +
        " added to Files -> Layouts and Files -> Platforms.\n"
        "  PinConfigs.kext/Contents/Info.plist: PinConfigs with the entry for codec " +
        codecId + ", layout " + id +
        " added.\n"
        "Every other entry is the tree's own, unchanged. LayoutID, PathMapID and the PinConfigs "
        "entry all say " +
        id +
        ".\n"
        "\n"
        "1. Lay the overlay over the tree. Copy everything here except this README.txt into the "
        "Resources folder of the AppleALC source you read, replacing the files of the same name "
        "(for example: rsync -a --exclude README.txt ./ /path/to/AppleALC/Resources/).\n"
        "2. Build AppleALC on a Mac with Xcode. Put a debug build of Lilu (Lilu.kext) in the "
        "source folder, as AppleALC's README says, then run in the source folder:\n"
        "     xcodebuild -configuration Release\n"
        "   The kext is in build/Release/AppleALC.kext. Replace AppleALC.kext in EFI/OC/Kexts "
        "with it; keep Lilu and AppleALC enabled in Kernel -> Add, Lilu first.\n"
        "3. Select the layout. To try it, add alcid=" +
        id +
        " to boot-args. Once it works, set it for good: under DeviceProperties -> Add -> your "
        "audio controller's path, layout-id as data <" +
        layoutIdBytes(layout) +
        "> (4 bytes, least significant first), and take alcid= out of boot-args. "
        "quorvane config applealc CONFIG --layout " +
        id + " writes such a copy of your OpenCore config.plist.\n";
    if (board.address != 0) {
        text += "\nThis codec is at address " + std::to_string(board.address) +
                ". The new entry's verbs carry that address. AppleALC's other entries carry "
                "address 0, and whether AppleALC moves verbs to a codec at another address is "
                "not publicly documented (unconfirmed).\n";
    }
    return text;
}

}  // namespace qv::applealc
