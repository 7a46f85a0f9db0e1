/*
 * Words a layout's fit to a board: a summary line per layout, its first error, the pins it turns
 * or leaves unrouted, and what it keeps of the board's pin defaults. entryFitLines puts these
 * together below an entry's heading. It indents the details by four spaces under the two-space
 * layout line, and appends the entry's unreadable layouts last.
 */
#include "entries/FitText.h"

#include <algorithm>

namespace qv::entries {

std::string layoutFitText(const LayoutFit& layout, bool best) {
    // The word comes from this count of error findings: 0 gives "fits", 1 gives "1 error", 3 gives
    // "3 errors".
    const std::size_t errors = layout.report.count(codec::Finding::Severity::Error);
    std::string pins;
    for (codec::NodeId nid : layout.routedPins) {
        pins += (pins.empty() ? "" : " ") + codec::nodeIdText(nid);
    }
    return "layout " + std::to_string(layout.layout) + ": " +
           (errors == 0 ? std::string("fits")
                        : std::to_string(errors) + " error" + (errors == 1 ? "" : "s")) +
           ", routes " + std::to_string(layout.routedPins.size()) + " of the " +
           std::to_string(layout.wiredPins.size()) + " wired analog pins" +
           (pins.empty() ? "" : " (" + pins + ")") + (best ? ", best" : "");
}

std::string firstFitError(const LayoutFit& layout) {
    for (const std::string& line : codec::reportLines(layout.report)) {
        // Report lines are matched by their leading "error", so the first error line in report
        // order is the one shown.
        if (line.starts_with("error")) {
            return line;
        }
    }
    return {};
}

std::string unroutedPinsText(const codec::Codec& board, const LayoutFit& layout) {
    std::string text;
    for (codec::NodeId pin : layout.unroutedPins()) {
        std::string named = pinText(board, pin);
        if (std::ranges::find(layout.unroutedBuiltIn, pin) != layout.unroutedBuiltIn.end()) {
            // The built-in mark joins the pin text's closing parenthesis when there is one: "0x14
            // (Speaker at Int N/A)" becomes "0x14 (Speaker at Int N/A, built in)", while a bare
            // "0x14" becomes "0x14 (built in)".
            named = named.back() == ')' ? named.substr(0, named.size() - 1) + ", built in)"
                                        : named + " (built in)";
        }
        text += (text.empty() ? "" : ", ") + named;
    }
    return text;
}

std::string turnedPinsText(const codec::Codec& board, const LayoutFit& layout) {
    std::string text;
    for (codec::NodeId pin : layout.turnedPins) {
        // A turned pin that the board wires as an input is one the layout drives; any other turned
        // pin is one the layout takes as an input.
        const bool input = std::ranges::find(layout.wiredInputs, pin) != layout.wiredInputs.end();
        text += (text.empty() ? "" : ", ") + pinText(board, pin) +
                (input ? " driven as an output" : " taken as an input");
    }
    return text;
}

std::string boardAgreementText(const LayoutFit& layout) {
    std::string text = layout.pinDefaultsKept
                           ? "keeps your board's pin defaults on " +
                                 std::to_string(*layout.pinDefaultsKept) + " of " +
                                 std::to_string(layout.wiredPins.size()) + " wired pins"
                           : std::string("has no pin configuration of its own");
    if (!layout.mention.empty()) {
        text += "; its comment names " + layout.mention.text();
    }
    return text;
}

std::vector<std::string> entryFitLines(const codec::Codec& board, const EntryFit& entry) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < entry.layouts.size(); ++i) {
        const LayoutFit& layout = entry.layouts[i];
        // Comparing the optional best with i is false when the entry has no best, so no line is
        // marked.
        lines.push_back("  " + layoutFitText(layout, entry.best == i));
        if (!layout.fits()) {
            lines.push_back("    " + firstFitError(layout));
        }
        if (entry.source == FitSource::AppleAlc && layout.fits()) {
            lines.push_back("    " + boardAgreementText(layout));
        }
        if (const std::string turned = turnedPinsText(board, layout); !turned.empty()) {
            lines.push_back("    turned: " + turned);
        }
        if (const std::string unrouted = unroutedPinsText(board, layout); !unrouted.empty()) {
            lines.push_back("    not routed: " + unrouted);
        }
    }
    for (const std::string& problem : entry.unreadable) {
        lines.push_back("  error: " + problem);
    }
    return lines;
}

}  // namespace qv::entries
