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

OutputPart describeOutput(const fs::path& item, const OutputFacts& facts) {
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
                std::string("A small driver bundle that carries only the patched layouts, "
                            "Platforms.xml and hardware configuration. Its "
                            "Contents/MacOS/AppleHDA is a symbolic link to "
                            "/System/Library/Extensions/AppleHDA.kext/Contents/MacOS/AppleHDA, so "
                            "the system's own executable runs, patched in memory by the boot "
                            "loader (the patches of ") +
                    (facts.clover ? "config.plist" : "the OpenCore configuration") +
                    "). It is for installing on macOS, in /Library/Extensions, where the link is "
                    "kept; it is not for the FAT32 EFI partition, which cannot hold a symbolic "
                    "link."};
    }
    if (name == "config.plist") {
        if (facts.userCloverConfig) {
            return {item, "your Clover configuration with the patches and the layout merged",
                    "Your own Clover config.plist with the AppleHDA binary patches merged under "
                    "KernelAndKextPatches/KextsToPatch and the layout under Devices/Audio/Inject. "
                    "Check it, then use it in place of EFI/CLOVER/config.plist on your EFI "
                    "partition."};
        }
        return {item, "Clover's configuration entries with the patches and the layout",
                "A Clover config.plist holding only the AppleHDA binary patches under "
                "KernelAndKextPatches/KextsToPatch and the layout under Devices/Audio/Inject. "
                "Merge these entries into your EFI/CLOVER/config.plist on your EFI partition; do "
                "not put this file in its place."};
    }
    if (name == "OpenCore") {
        const std::string entries =
            "the AppleHDA binary patches under Kernel/Patch, the enabler under Kernel/Add and the "
            "layout-id under DeviceProperties/Add";
        const std::string kexts =
            " Copy OpenCore/Kexts/DUVIdovezi.kext to EFI/OC/Kexts/. The patched resources still "
            "come from the dummy driver or the whole patched AppleHDA.kext, installed on macOS.";
        if (facts.userOpenCoreConfig) {
            return {item, "your OpenCore configuration with the entries merged, and the enabler",
                    "OpenCore/config.plist is your own OpenCore configuration with " + entries +
                        " merged: check it, then use it in place of EFI/OC/config.plist on your "
                        "EFI partition." +
                        kexts};
        }
        return {item, "OpenCore's configuration entries and the enabler for it",
                "OpenCore/config-additions.plist holds only " + entries +
                    ": merge these entries into your own EFI/OC/config.plist on your EFI "
                    "partition; do not put this file in its place." +
                    kexts};
    }
    if (name == "DUVIdovezi.kext") {
        const std::string layout = enablerLayout(item);
        return {item, "the enabler kext for layout-id " + layout,
                "An enabler kext that gives the audio controller layout-id " + layout +
                    (facts.clover
                         ? ". Put it in EFI/CLOVER/kexts/Other on your EFI partition (or install "
                           "it on macOS) when neither config.plist nor a DSDT patch sets the "
                           "layout."
                         : ". The OpenCore folder holds a copy for EFI/OC/Kexts; install this one "
                           "on macOS when neither the OpenCore configuration nor a DSDT patch "
                           "sets the layout.")};
    }
    if (name == "HDEF_Patch.txt") {
        return {item, "the DSDT patch that sets the layout-id",
                "A patch text for your own DSDT in MaciASL's patch syntax that gives the HDEF "
                "audio device its layout-id. Apply it with MaciASL and put the compiled DSDT.aml "
                "in " +
                    std::string(facts.clover ? "EFI/CLOVER/ACPI/patched" : "EFI/OC/ACPI") +
                    "; it is an alternative to the layout in the boot loader's configuration and "
                    "to the enabler."};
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
        text += "\n  " + part.where.string() + ": " + part.what +
                (part.replaces ? " (replaces the one an earlier run wrote)" : "");
    }
    return text;
}

std::string readmeText(const std::vector<OutputPart>& parts) {
    std::string text = wrapped(
        "What Quorvane wrote in this folder in its last run, and what each part is for. Results "
        "of earlier runs for other codecs, driver versions and layouts stay beside them.",
        kReadmeWidth, "");
    for (const OutputPart& part : parts) {
        text += "\n" + part.where.string() + ": " + part.what +
                (part.replaces ? " (replaces the one an earlier run wrote)" : "") + "\n" +
                wrapped(part.howToUse, kReadmeWidth, "  ");
    }
    return text;
}

}  // namespace qv::output
