/*
 * Builds the texts that describe a run's outputs. describeOutput picks a description from an
 * item's file name (and, for the enabler, its folder), shaped by OutputFacts: which boot loaders
 * were written and whether the user's own configurations were merged. summaryText lists the parts
 * for the log, with the macOS notes and changes below each part. readmeText renders the same parts
 * for README.txt, wrapping each howToUse text by line kind. Neither rendering looks at the disk;
 * both work only from the OutputPart values given.
 */
#include "output/OutputParts.h"

#include <algorithm>
#include <sstream>

#include "output/InstallRoutes.h"
#include "output/TextWrapping.h"

namespace qv::output {

namespace fs = std::filesystem;

namespace {

// Prefix of the enabler's folder name; the rest of that name is the layout.
const char* const kEnablerPrefix = "DUVIdovezi";
// Width of README.txt's wrapped lines; command lines are not held to it.
const std::size_t kReadmeWidth = 78;

// The layout of an enabler, from the name of its folder ("DUVIdovezi7").
std::string enablerLayout(const fs::path& item) {
    // Example: "DUVIdovezi7/DUVIdovezi.kext" gives "7"; an item whose folder lacks the prefix, or
    // that has no folder, gives "?".
    const std::string folder = item.parent_path().filename().string();
    return folder.starts_with(kEnablerPrefix) ? folder.substr(std::string(kEnablerPrefix).size())
                                              : "?";
}

// Lines of a part's text for README.txt: commands ("$ ") as they are on lines of their own,
// list items ("- ") with a hanging indent, paragraphs wrapped.
std::string readmeLines(const std::string& text) {
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("$ ")) {
            // A command drops its "$ " marker and is indented six spaces, never wrapped, so it
            // stays one line to copy.
            out += "      " + line.substr(2) + "\n";
        } else if (line.starts_with("- ")) {
            // The marker is replaced: "  - " starts the first line, and four spaces indent the
            // wrapped lines that follow.
            out += wrapped(line.substr(2), kReadmeWidth, "  - ", "    ");
        } else {
            out += wrapped(line, kReadmeWidth, "  ", "  ");
        }
    }
    return out;
}

// The changes made to the user's configuration, as lines for the part's text.
std::string changesText(const std::vector<std::string>& changes, bool kept) {
    std::string text;
    // Each change becomes a "- " line, which readmeLines later turns into a list item; every piece
    // starts with a newline so it follows the sentence before it.
    if (!changes.empty()) {
        text = "\nChanged from your file so that nothing overrides the patched driver:";
        for (const std::string& change : changes) {
            text += "\n- " + change;
        }
    }
    // With no changes and nothing kept the text is empty; with only kept values it reads "Your
    // values…"; with both it gives the list, then "Otherwise your values…".
    if (kept) {
        text += std::string(changes.empty() ? "\nYour" : "\nOtherwise your") +
                " values were kept as they are: whatever in them overrides the patched driver "
                "(the run's yellow lines name it) stays, so change it before you use this file.";
    }
    return text;
}

// OpenCore writes a variable of NVRAM → Add only where NVRAM → Delete lists it or the variable
// is not there yet.
const char* const kStoredBootArguments =
    " The boot-args an earlier boot stored in NVRAM (with alcid=) stay there unless NVRAM → "
    "Delete lists boot-args under the same GUID: check that it does, or reset NVRAM once.";

bool changesBootArguments(const std::vector<std::string>& changes) {
    // A single change whose text starts with "NVRAM → " is enough to add the note about stored
    // boot-args.
    return std::any_of(changes.begin(), changes.end(),
                       [](const std::string& change) { return change.starts_with("NVRAM → "); });
}

// Whose binary patches the dummy driver needs.
std::string bootLoaderPatches(const OutputFacts& facts) {
    // With both loaders written, both configurations are named; with Clover alone, config.plist is
    // named; any other case names the OpenCore configuration.
    if (facts.clover && facts.openCore) {
        return "the boot loader's binary patches (Clover's config.plist or the OpenCore "
               "configuration)";
    }
    return facts.clover ? "the binary patches of config.plist"
                        : "the binary patches of the OpenCore configuration";
}

}  // namespace

OutputPart describeOutput(const fs::path& item, const OutputFacts& facts) {
    const std::string name = item.filename().string();
    // Items are told apart by file name alone, so a matched name takes this description whatever
    // folder it lies in; only the enabler also reads its folder.
    if (name == "AppleHDA.kext") {
        return {item, "the whole AppleHDA.kext, patched",
                "The whole driver bundle with the patched executable and resources.\n" +
                    wholeBundleRoutes(facts.driverVersion, item.parent_path().string()),
                "macOS up to 10.15: in /System/Library/Extensions, with SIP off; 11 to 15, and 26 "
                "from a "
                "macOS 15 driver: on the unsealed system volume only (see README.txt)"};
    }
    if (name == "aDummyHDA.kext") {
        // bootLoaderPatches is called twice here, once for the prose and once for dummyKextRoutes;
        // with the same facts, both give the same text.
        return {item, "the dummy driver with the patched resources",
                "A small driver bundle that carries only the patched layouts, Platforms.xml and "
                "hardware configuration. Its Contents/MacOS/AppleHDA is a symbolic link to "
                "/System/Library/Extensions/AppleHDA.kext/Contents/MacOS/AppleHDA, so the "
                "system's own executable runs, patched in memory by " +
                    bootLoaderPatches(facts) +
                    ". It is for installing on macOS, where the link is kept; it is not for the "
                    "FAT32 EFI partition, which cannot hold a symbolic link.\n" +
                    dummyKextRoutes(item.parent_path().string(), bootLoaderPatches(facts)),
                "macOS up to 10.15: in /Library/Extensions; from macOS 11: not known to work (see "
                "README.txt)"};
    }
    if (name == "config.plist") {
        const char* const forMacOS =
            "macOS: its patches up to 10.15 (not known to work from 11), its layout on every "
            "version";
        // Only the merged case carries the changes into the part, so the summary lists them; the
        // file holding only the run's entries has no user values to change.
        if (facts.userCloverConfig) {
            return {item, "your Clover configuration with the patches and the layout merged",
                    "Your own Clover config.plist with the AppleHDA binary patches merged under "
                    "KernelAndKextPatches/KextsToPatch and the layout under Devices/Audio/Inject." +
                        changesText(facts.cloverMends, facts.keptUserValues) +
                        "\nCheck it, then use it in place of EFI/CLOVER/config.plist on your EFI "
                        "partition. If EFI/CLOVER/kexts/Other (or a version folder beside it) "
                        "holds AppleALC.kext, take it out: it patches the audio driver while it "
                        "loads and fights the patched driver.\n" +
                        cloverRoutes(),
                    forMacOS, facts.cloverMends};
        }
        return {item, "Clover's configuration entries with the patches and the layout",
                "A Clover config.plist holding only the AppleHDA binary patches under "
                "KernelAndKextPatches/KextsToPatch and the layout under Devices/Audio/Inject. "
                "Merge these entries into your EFI/CLOVER/config.plist on your EFI partition; do "
                "not put this file in its place.\n" +
                    cloverRoutes(),
                forMacOS};
    }
    if (name == "OpenCore") {
        // entries and kexts are shared by both OpenCore variants, so the merged and the
        // additions-only descriptions name the same keys and the same copy step.
        const std::string entries =
            "the AppleHDA binary patches under Kernel/Patch, the enabler under Kernel/Add and the "
            "layout-id under DeviceProperties/Add";
        const std::string kexts =
            "\nCopy OpenCore/Kexts/DUVIdovezi.kext to EFI/OC/Kexts/. The patched resources still "
            "come from the dummy driver or the whole patched AppleHDA.kext, installed on "
            "macOS.\n" +
            openCoreRoutes();
        const char* const forMacOS =
            "macOS: its patches up to 10.15 (most likely without effect from 11), its layout-id on "
            "every version";
        // The stored boot-args note is added only to the merged variant, and only when an NVRAM
        // change was made; it starts with a space so it follows "partition.".
        if (facts.userOpenCoreConfig) {
            return {item, "your OpenCore configuration with the entries merged, and the enabler",
                    "OpenCore/config.plist is your own OpenCore configuration with " + entries +
                        " merged." + changesText(facts.openCoreMends, facts.keptUserValues) +
                        "\nCheck it, then use it in place of EFI/OC/config.plist on your EFI "
                        "partition." +
                        (changesBootArguments(facts.openCoreMends) ? kStoredBootArguments : "") +
                        kexts,
                    forMacOS, facts.openCoreMends};
        }
        return {item, "OpenCore's configuration entries and the enabler for it",
                "OpenCore/config-additions.plist holds only " + entries +
                    ": merge these entries into your own EFI/OC/config.plist on your EFI "
                    "partition; do not put this file in its place." +
                    kexts,
                forMacOS};
    }
    if (name == "DUVIdovezi.kext") {
        // The layout comes from the enabler's folder name, not from the facts.
        const std::string layout = enablerLayout(item);
        // OpenCore's configuration always loads its copy, beside the layout-id it sets; Clover's
        // sets the layout itself, so this one is for where nothing else does.
        const std::string openCore =
            " With OpenCore, its copy in the OpenCore folder goes to EFI/OC/Kexts: the OpenCore "
            "configuration loads it (Kernel → Add) beside the layout-id it sets, the same "
            "layout.";
        std::string use;
        // With both loaders, the OpenCore sentence comes first, then "With Clover, put this one…".
        // With Clover alone it reads "Put it…". With OpenCore alone, the OpenCore sentence is
        // followed by the macOS fallback. Each starts with a space to follow "layout-id N.".
        if (facts.clover) {
            use = (facts.openCore ? openCore + " With Clover, put this one"
                                  : std::string(" Put it")) +
                  " in EFI/CLOVER/kexts/Other on your EFI partition (or install it on macOS) only "
                  "when neither config.plist nor a DSDT patch sets the layout.";
        } else {
            use = openCore +
                  " Install this one on macOS only where you boot without that configuration and "
                  "no DSDT patch sets the layout.";
        }
        return {item, "the enabler kext for layout-id " + layout,
                "An enabler kext that gives the audio controller layout-id " + layout + "." + use};
    }
    if (name == "HDEF_Patch.txt") {
        // dsdtPlacement gets both loader flags, so the advice on where the patched DSDT goes
        // follows which loaders were written.
        return {item, "the DSDT patch that sets the layout-id",
                "A patch text for your own DSDT in MaciASL's patch syntax that gives the HDEF "
                "audio device its layout-id: apply it with MaciASL and compile the DSDT. It is an "
                "alternative to the layout in the boot loader's configuration and to the "
                "enabler.\n" +
                    dsdtPlacement(facts.clover, facts.openCore)};
    }
    if (name == "system_IRQ.txt") {
        return {item, "the DSDT patch for the IRQs laptops need",
                "A patch text for your own DSDT in MaciASL's patch syntax that frees the IRQs "
                "the audio of many laptops needs. Apply it with MaciASL together with "
                "HDEF_Patch.txt."};
    }
    // Both CodecCommander items share one description, so the summary shows two lines with the
    // same text.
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
    // Any other name falls back to the name itself as its summary line.
    return {item, name, "Shipped with Quorvane."};
}

std::string summaryText(const fs::path& outputRoot, const std::vector<OutputPart>& parts) {
    // Each part is one line, indented two spaces, with its path relative to outputRoot; its macOS
    // note and each change sit below it, indented four.
    std::string text = "\nWritten to " + outputRoot.string() + ":";
    for (const OutputPart& part : parts) {
        text += "\n  " + part.where.string() + ": " + part.what +
                (part.replaces ? " (replaces the one an earlier run wrote)" : "");
        if (!part.forMacOS.empty()) {
            text += "\n    " + part.forMacOS;
        }
        for (const std::string& change : part.changes) {
            text += "\n    changed from your file: " + change;
        }
    }
    return text;
}

std::string readmeText(const std::vector<OutputPart>& parts) {
    // The introduction is wrapped with no indent; each part's header line is left unwrapped, and
    // only its howToUse text goes through readmeLines.
    std::string text = wrapped(
        "What Quorvane wrote in this folder in its last run, and what each part is for. Results "
        "of earlier runs for other codecs, driver versions and layouts stay beside them.",
        kReadmeWidth, "", "");
    for (const OutputPart& part : parts) {
        // forMacOS is not repeated here: README.txt carries only what and howToUse, and changes
        // appear in it only through the text changesText put into howToUse.
        text += "\n" + part.where.string() + ": " + part.what +
                (part.replaces ? " (replaces the one an earlier run wrote)" : "") + "\n" +
                readmeLines(part.howToUse);
    }
    return text;
}

}  // namespace qv::output
