/*
 * Composes the overlay's README.txt as one text. It names the files written, says how the folder's
 * Info.plist was made, and for a new folder says where its Patches came from. It then gives the
 * steps to lay the overlay over the tree, build AppleALC and select the layout, plus a note for a
 * codec not at address 0. The layout id appears throughout in decimal, and in step 3 also as
 * layout-id data bytes.
 */
#include "applealc/OverlayReadme.h"

#include <cstdio>

#include "codec/CodecName.h"

namespace qv::applealc {

namespace {

// The layout id as the 4 bytes of a layout-id property, least significant first.
std::string layoutIdBytes(std::int64_t layout) {
    // Eight hex digits and the terminator fit in 16 chars; layout 11 gives "0B000000".
    char text[16];
    const auto value = static_cast<std::uint32_t>(layout);
    // The top byte needs no mask after the shift by 24.
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", value & 0xFF, (value >> 8) & 0xFF,
                  (value >> 16) & 0xFF, value >> 24);
    return text;
}

// Where a new folder's Patches came from.
std::string patchesText(const codec::Codec& board, const std::optional<BorrowedPatches>& patches) {
    // Reached when borrowedPatches found no folder with Patches; the caller uses this text only
    // for a new folder.
    if (!patches) {
        return "Patches: no folder of your tree carries Patches, so the new folder has none. "
               "AppleHDA most likely ignores a codec whose folder has no codec-ID patches.\n";
    }
    // source is set, and has a codec ID, whenever patches is, because borrowedPatches takes both
    // from a carrier.
    const std::string source = patches->source->name;
    // Reads, for example, "(5 of the 7 Realtek folders carry the same)", with kin supplying the
    // end of that phrase.
    return "Patches: the new folder's Patches are the " + std::to_string(patches->patches.size()) +
           " entries of " + source + "/Info.plist in your tree (" +
           std::to_string(patches->sharing) + " of the " + std::to_string(patches->compared) + " " +
           patches->kin + " carry the same), with " + source + "'s codec ID " +
           codec::hex32(*patches->source->codecId) + " written as this codec's " +
           codec::hex32(board.vendorId) +
           " wherever a patch puts it into AppleHDA. They are untested on this codec: if "
           "AppleHDA does not take it, compare them with the Patches of a folder for a codec "
           "close to this one.\n";
}

}  // namespace

std::string overlayReadme(const codec::Codec& board, const OverlayFolder& overlayFolder,
                          std::int64_t layout, const std::optional<BorrowedPatches>& patches) {
    const std::string& folder = overlayFolder.name;
    const std::string id = std::to_string(layout);
    const std::string codecId = codec::hex32(board.vendorId);
    // An existing folder and a new one differ in the Info.plist line and in whether the Patches
    // paragraph appears. codecId is the full ID that the PinConfigs line also names.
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
        folder +
        (overlayFolder.existing
             ? "/Info.plist: the folder's Info.plist with Id " + id +
                   " added to Files -> Layouts and Files -> Platforms.\n"
             : "/Info.plist: the Info.plist of a new folder, as the tree has no folder for the "
               "codec (or none for this revision), CodecName \"" +
                   codec::codecRealName(board) + "\", with Id " + id +
                   " in Files -> Layouts and Files -> Platforms.\n") +
        "  PinConfigs.kext/Contents/Info.plist: PinConfigs with the entry for codec " + codecId +
        ", layout " + id +
        " added.\n"
        "Every other entry is the tree's own, unchanged, and so is the text of the tree's files: "
        "once the overlay is copied over the tree, git diff shows only the added entries. "
        "LayoutID, PathMapID and the PinConfigs "
        "entry all say " +
        id + ".\n" + (overlayFolder.existing ? "" : "\n" + patchesText(board, patches)) +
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
    // A codec at address 0 gets no note, as the tree's other entries use that address.
    if (board.address != 0) {
        text += "\nThis codec is at address " + std::to_string(board.address) +
                ". The new entry's verbs carry that address. AppleALC's other entries carry "
                "address 0, and whether AppleALC moves verbs to a codec at another address is "
                "not publicly documented (unconfirmed).\n";
    }
    // The text ends with a newline whether or not the address note was added.
    return text;
}

}  // namespace qv::applealc
