#include "output/OutputParts.h"

#include <sstream>

namespace qv::output {

namespace fs = std::filesystem;

namespace {

const char* const kEnablerPrefix = "DUVIdovezi";
const std::size_t kReadmeWidth = 78;

// The layout of an enabler, from the name of its folder ("DUVIdovezi7").
std::string enablerLayout(const fs::path& item) {
    const std::string folder = item.parent_path().filename().string();
    return folder.starts_with(kEnablerPrefix) ? folder.substr(std::string(kEnablerPrefix).size())
                                              : "?";
}

// text as lines of at most width characters (a longer word stands alone), each indented.
std::string wrapped(const std::string& text, std::size_t width, const std::string& indent) {
    std::string out;
    std::string line;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) {
            out += indent + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) {
        out += indent + line + "\n";
    }
    return out;
}

}  // namespace

OutputPart describeOutput(const fs::path& item) {
    const std::string name = item.filename().string();
    if (name == "AppleHDA.kext") {
        return {item, "the whole AppleHDA.kext, patched",
                "The whole driver bundle with the patched executable and resources. It replaces "
                "/System/Library/Extensions/AppleHDA.kext on macOS (install it there, then rebuild "
                "the kext cache) and needs no boot-loader patches; a macOS update puts the "
                "original back."};
    }
    if (name == "aDummyHDA.kext") {
        return {item, "the dummy driver with the patched resources",
                "A small driver bundle that carries only the patched layouts, Platforms.xml and "
                "hardware configuration. Its Contents/MacOS/AppleHDA is a symbolic link to "
                "/System/Library/Extensions/AppleHDA.kext/Contents/MacOS/AppleHDA, so the "
                "system's own executable runs, patched in memory by the boot loader (the patches "
                "of config.plist). It is for installing on macOS, in /Library/Extensions, where "
                "the link is kept; it is not for the FAT32 EFI partition, which cannot hold a "
                "symbolic link."};
    }
    if (name == "config.plist") {
        return {item, "Clover's configuration with the patches and the layout",
                "A Clover config.plist with the AppleHDA binary patches under "
                "KernelAndKextPatches/KextsToPatch and the layout under Devices/Audio/Inject. "
                "Merge these entries into EFI/CLOVER/config.plist on your EFI partition; if you "
                "gave your own config.plist, this is yours with them merged: check it, then use "
                "it in place of yours."};
    }
    if (name == "OpenCore") {
        return {item, "OpenCore's configuration and the enabler for it",
                "OpenCore/config.plist holds the AppleHDA binary patches under Kernel/Patch, the "
                "enabler under Kernel/Add and the layout-id under DeviceProperties/Add; merge "
                "them into EFI/OC/config.plist on your EFI partition (if you gave your own "
                "OpenCore config.plist, this is yours with them merged). Copy "
                "OpenCore/Kexts/DUVIdovezi.kext to EFI/OC/Kexts/. The patched resources still "
                "come from the dummy driver or the whole patched AppleHDA.kext, installed on "
                "macOS."};
    }
    if (name == "DUVIdovezi.kext") {
        const std::string layout = enablerLayout(item);
        return {item, "the enabler kext for layout-id " + layout,
                "An enabler kext that gives the audio controller layout-id " + layout +
                    ". Put it in EFI/CLOVER/kexts/Other on your EFI partition (or install it on "
                    "macOS) when neither config.plist nor a DSDT patch sets the layout."};
    }
    if (name == "HDEF_Patch.txt") {
        return {item, "the DSDT patch that sets the layout-id",
                "A patch text for your own DSDT in MaciASL's patch syntax that gives the HDEF "
                "audio device its layout-id. Apply it with MaciASL and put the compiled DSDT.aml "
                "in EFI/CLOVER/ACPI/patched; it is an alternative to the layout in config.plist "
                "and to the enabler."};
    }
    if (name == "system_IRQ.txt") {
        return {item, "the DSDT patch for the IRQs laptops need",
                "A patch text for your own DSDT in MaciASL's patch syntax that frees the IRQs "
                "the audio of many laptops needs. Apply it with MaciASL together with "
                "HDEF_Patch.txt."};
    }
    if (name == "CodecCommander.kext" || name == "hda-verb") {
        return {item, "CodecCommander",
                "CodecCommander.kext and hda-verb keep some codecs working after sleep: put the "
                "kext in EFI/CLOVER/kexts/Other (or EFI/OC/Kexts) if yours needs it."};
    }
    if (name == "README.txt") {
        return {item, "what each of these is for", "This file."};
    }
    if (name == "README.pdf") {
        return {item, "the guide to Quorvane",
                "Quorvane's guide: how to install these outputs and what to do when there is no "
                "sound."};
    }
    return {item, name, "Shipped with Quorvane."};
}

std::string summaryText(const fs::path& outputRoot, const std::vector<OutputPart>& parts) {
    std::string text = "\nWritten to " + outputRoot.string() + ":";
    for (const OutputPart& part : parts) {
        text += "\n  " + part.where.string() + ": " + part.what;
    }
    return text;
}

std::string readmeText(const std::vector<OutputPart>& parts) {
    std::string text = wrapped(
        "What Quorvane wrote in this folder in its last run, and what each part is for. Results "
        "of earlier runs for other codecs, driver versions and layouts stay beside them.",
        kReadmeWidth, "");
    for (const OutputPart& part : parts) {
        text += "\n" + part.where.string() + ": " + part.what + "\n" +
                wrapped(part.howToUse, kReadmeWidth, "  ");
    }
    return text;
}

}  // namespace qv::output
