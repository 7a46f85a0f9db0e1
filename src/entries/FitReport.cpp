/*
 * Builds the fit report that the command line and the window share: the codec line, and a note
 * when the source has nothing for the codec or when an AppleALC codec sits away from address 0.
 * Then come each entry's heading and fit lines, and a closing best line whose reason bestReason
 * composes. Catalogue headings come from the caller's function, while AppleALC folders are headed
 * here. The AppleALC helpers return fixed instructions with the dump path or layout id filled in.
 */
#include "entries/FitReport.h"

#include "codec/CodecName.h"
#include "entries/FitRanking.h"
#include "entries/FitText.h"

namespace qv::entries {

std::string entryHeading(const EntryFit& entry, CatalogueHeading catalogueHeading) {
    if (entry.source == FitSource::AppleAlc) {
        return "AppleALC " + entry.name;
    }
    return catalogueHeading(entry);
}

std::string bestReason(const codec::Codec& board, const std::vector<EntryFit>& fits,
                       const BestFit& best) {
    const LayoutFit& layout = fits[best.entry].layouts[best.layout];
    std::string reason = boardAgreementText(layout);
    if (const std::string turned = turnedPinsText(board, layout); !turned.empty()) {
        // Turned pins rank right after having no errors, so when the best, taken from bestFit,
        // still turns a pin, every fitting layout turns at least one.
        reason += "; every fitting layout turns a pin, this one " + turned;
    }
    if (!layout.unroutedBuiltIn.empty()) {
        std::string pins;
        for (codec::NodeId pin : layout.unroutedBuiltIn) {
            pins += (pins.empty() ? "" : ", ") + pinText(board, pin);
        }
        reason += "; it leaves the built-in " + pins + " unrouted";
    }
    const std::vector<BestFit> tied = tiedWithBest(fits, best);
    if (!tied.empty()) {
        std::string ids;
        for (std::size_t i = 0; i < tied.size(); ++i) {
            const EntryFit& entry = fits[tied[i].entry];
            // Joins ids as a list: for three ties 2, 5 in another entry named ALC892, and 11, the
            // text reads "2, 5 (ALC892) and 11"; ties in the best's own entry carry no name.
            const std::string separator = i == 0 ? "" : i + 1 == tied.size() ? " and " : ", ";
            const std::string folder = tied[i].entry == best.entry ? "" : " (" + entry.name + ")";
            ids += separator + std::to_string(entry.layouts[tied[i].layout].layout) + folder;
        }
        reason += "; ties with layout" + std::string(tied.size() == 1 ? " " : "s ") + ids +
                  ", the lowest id taken";
    }
    return reason;
}

std::vector<std::string> fitReportLines(const codec::Codec& board,
                                        const std::vector<EntryFit>& fits,
                                        const std::optional<BestFit>& best, FitSource source,
                                        CatalogueHeading catalogueHeading) {
    const bool appleAlc = source == FitSource::AppleAlc;
    std::vector<std::string> lines{codec::codecLine(board)};
    // With nothing for the codec the report still goes on, to the closing line that no layout fits
    // when best is empty.
    if (fits.empty()) {
        lines.push_back(
            appleAlc
                ? "AppleALC's tree has no folder for codec ID " + codec::hex32(board.vendorId) +
                      ", revision " + codec::hex32(board.revisionId) + "."
                : "The catalogue has no entry for codec ID " + codec::hex32(board.vendorId) + ".");
    }
    // Shown only for AppleALC's tree and a codec away from address 0; catalogue reports carry no
    // such note.
    if (appleAlc && board.address != 0) {
        lines.push_back(
            "This codec is at address " + std::to_string(board.address) +
            ". AppleALC's pin configurations carry address 0, and whether AppleALC moves them to "
            "a codec at another address is not publicly documented (unconfirmed): a layout that "
            "fits here may still get no pin configuration.");
    }
    for (const EntryFit& entry : fits) {
        lines.push_back(entryHeading(entry, catalogueHeading) + ":");
        for (std::string& line : entryFitLines(board, entry)) {
            lines.push_back(std::move(line));
        }
    }
    if (best) {
        // best indexes into fits, so it must come from bestFit over this same vector.
        const EntryFit& entry = fits[best->entry];
        lines.push_back("Best: " + entryHeading(entry, catalogueHeading) + " layout " +
                        std::to_string(entry.layouts[best->layout].layout) + ": " +
                        bestReason(board, fits, *best) + ".");
    } else {
        lines.push_back(appleAlc ? "No layout of AppleALC's tree fits this codec."
                                 : "No layout of the catalogue fits this codec.");
    }
    return lines;
}

std::vector<std::string> appleAlcRouteLines(const std::string& dump) {
    return {
        "On macOS 11 and later, AppleALC is the usual route (the system's AppleHDA stays as "
        "it is):",
        "quorvane codec fit " + dump +
            " --applealc APPLEALC/Resources says which of its layouts fits."};
}

// The id is written as the same decimal text both for alcid= and for layout-id.
std::vector<std::string> appleAlcLayoutSteps(std::int64_t layout) {
    const std::string id = std::to_string(layout);
    return {
        "To try it: add alcid=" + id + " to boot-args and restart.",
        "AppleALC needs Lilu.kext and AppleALC.kext in EFI/OC/Kexts, both enabled under",
        "Kernel → Add, Lilu first.",
        "Once it works: set layout-id " + id +
            " under DeviceProperties → Add → the audio controller's path,",
        "and take alcid= out of boot-args.",
    };
}

}  // namespace qv::entries
