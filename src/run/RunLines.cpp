/*
 * Builds the closing lines of a run, worded for the window or the terminal by the request's front
 * end. These are the layout note, which lists the entry's layouts and the ways to activate the
 * driver, and the line naming the driver bundle the next run starts from.
 */
#include "run/RunLines.h"

#include "entries/EntryLayoutLines.h"
#include "run/PatchRun.h"

namespace qv::run {

namespace {

bool forTerminal(const PatchRequest& request) {
    return request.frontEnd == output::FrontEnd::Terminal;
}

// What each layout of the run's catalogue entry has, as its layout files name it.
std::string entryLayoutsText(const PatchRequest& request) {
    const auto* codec = std::get_if<CatalogueCodec>(&request.resources);
    const auto section = codec && codec->laptop ? patch::CatalogueSection::Laptops
                                                : patch::CatalogueSection::Desktops;
    const plist::Dictionary* entry = codec && codec->entry ? &*codec->entry : nullptr;
    std::string text;
    for (const std::string& line : entries::entryLayoutLines(entry, section)) {
        text += line + "\n";
    }
    // With no layout lines there is no heading either, and the note goes straight from the fixed
    // advice to the activation line.
    return text.empty()
               ? text
               : "The layouts of " + request.codecName.value_or("this codec") + ":\n" + text;
}

// The ways the run's files give the patched driver its layout, those of the boot loaders it
// wrote files for.
std::string activation(const PatchRequest& request) {
    std::string ways =
        "Use that to activate AppleHDA.kext using your DSDT patched with HDEF_Patch.txt, "
        "DUVIdovezi.kext";
    if (writesClover(request.bootLoaders)) {
        ways += ", Clover's config.plist";
    }
    if (writesOpenCore(request.bootLoaders)) {
        ways += ", OpenCore's config.plist";
    }
    // The base text always holds a comma, so rfind always finds one, and the last comma becomes "
    // or ". With both loaders the text ends "Clover's config.plist or OpenCore's config.plist!",
    // and with neither it ends "HDEF_Patch.txt or DUVIdovezi.kext!".
    const auto last = ways.rfind(", ");
    return ways.replace(last, 2, " or ") + "!";
}

}  // namespace

std::string layoutNote(const PatchRequest& request) {
    return "\nOstrel use layout-id 3 for laptop's codecs,\nInstead for Desktop's codecs: 5, 7 or "
           "9.\n" +
           entryLayoutsText(request) + "\n" + activation(request);
}

std::string driverBundleResetLine(const PatchRequest& request) {
    // In the terminal, a run given its bundle with --kext adds nothing, and any other run asks for
    // --kext. The window says whether its bundle was kept or reset.
    if (forTerminal(request)) {
        return request.driverBundleGiven
                   ? std::string()
                   : "\nFor further sessions, give --kext with your vanilla AppleHDA.kext to "
                     "patch for a specific version!";
    }
    return request.driverBundleKept ? driverBundleKeptMessage(request.driverBundle.string())
                                    : kDriverBundleResetMessage;
}

std::string frontEndText(const PatchRequest& request, const std::string& windowLine,
                         const std::string& terminalLine) {
    return forTerminal(request) ? terminalLine : windowLine;
}

}  // namespace qv::run
