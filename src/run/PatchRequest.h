#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "output/FrontEnd.h"
#include "plist/Codec.h"
#include "plist/Value.h"

namespace qv::codec {
struct Codec;
}

// Everything one patch run uses, as a value: the window fills one from its menus, sheets and
// dropped files and hands a copy to the worker; the command line fills one from its options.
namespace qv::run {

// Which boot loaders' files a run writes: Clover's configuration, OpenCore's folder, or both.
enum class BootLoaders { CloverAndOpenCore, Clover, OpenCore };
inline bool writesClover(BootLoaders b) {
    return b != BootLoaders::OpenCore;
}
inline bool writesOpenCore(BootLoaders b) {
    return b != BootLoaders::Clover;
}

// A codec of the catalogue's desktop or laptop menu: the run patches the driver's resources
// from its catalogue entry.
struct CatalogueCodec {
    bool laptop = false;
    // The catalogue's entry of the codec; none when the catalogue has none of that name.
    std::optional<plist::Dictionary> entry;
};

// A codec ID typed for the user's own resource files (Platforms.xml, Info.plist, layouts).
struct OwnResources {
    std::vector<std::string> files;
};

// A codec dump: the run builds the resources from the dump's codec for the layout.
struct CodecDumpResources {
    std::shared_ptr<const codec::Codec> codec;
};

using CodecResources = std::variant<CatalogueCodec, OwnResources, CodecDumpResources>;

struct PatchRequest {
    // The driver bundle the run starts from (never written).
    std::filesystem::path driverBundle;
    // The window keeps this driver bundle for its next run, as the system has none of its own:
    // the run's last lines say so instead of the reset to the system's bundle.
    bool driverBundleKept = false;
    // The user named the driver bundle (a terminal's --kext, or a bundle among its files): the
    // terminal's last lines do not ask for one.
    bool driverBundleGiven = false;
    // The codec's name (choosenCodec), its codec ID (target_id) and the ID of the codec of the
    // driver it takes the place of (patch_id); none stands for "(null)".
    std::optional<std::string> codecName;
    std::optional<std::string> targetId;
    std::optional<std::string> patchId;
    CodecResources resources;
    // The layout id (_layoutChoosen); a laptop codec always has 3.
    std::optional<std::int64_t> layout;
    // The user's boot-loader configurations with their files' formats, and where the files
    // are: the run checks them and merges into copies of them, written in their formats.
    std::optional<plist::DictionaryFile> cloverConfig;
    std::optional<plist::DictionaryFile> openCoreConfig;
    std::optional<std::filesystem::path> cloverConfigFile;
    std::optional<std::filesystem::path> openCoreConfigFile;
    BootLoaders bootLoaders = BootLoaders::CloverAndOpenCore;
    // The copies of the user's configurations are mended so that the patched driver works (an
    // AppleALC entry disabled, "alcid=" taken out of the boot arguments, a second layout-id of
    // the controller dropped); kept, the user's values stay as they are and the run warns.
    bool keepUserValues = false;
    // Who reads the run's lines: a terminal is told the options where the window's lines speak
    // of dropping files and choosing in menus.
    output::FrontEnd frontEnd = output::FrontEnd::Window;
    // The HD Audio controller's device path as the user gave it; without it the run finds one.
    std::optional<std::string> devicePath;
    // Where the outputs go.
    std::filesystem::path outputRoot;
    // The process's private working area, the folder of the files shipped beside the program
    // (the enabler template, CodecCommander, README.pdf) and the sysfs tree the controller's
    // device path is read from.
    std::filesystem::path workArea;
    std::filesystem::path shippedFiles;
    std::filesystem::path sysfsRoot = "/sys";
    // Where this machine's codec files are (<procRoot>/asound/card<N>/codec#<A>).
    std::filesystem::path procRoot = "/proc";
    // The user's codec, from a dump given for the check, that a catalogue codec's layout is
    // checked against, and where it comes from; without it the run looks for this machine's
    // codec of the entry's codec ID in the kernel's codec files.
    std::shared_ptr<const codec::Codec> boardCodec;
    std::string boardCodecSource;

    // A standard run patches the catalogue's resources; the others use the user's own.
    bool isStandardRun() const { return std::holds_alternative<CatalogueCodec>(resources); }
    bool isLaptopRun() const {
        const auto* codec = std::get_if<CatalogueCodec>(&resources);
        return codec && codec->laptop;
    }
};

}  // namespace qv::run
