#include "entries/FitText.h"

namespace qv::entries {

std::string layoutFitText(const LayoutFit& layout, bool best) {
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
        if (line.starts_with("error")) {
            return line;
        }
    }
    return {};
}

std::string unroutedPinsText(const codec::Codec& board, const LayoutFit& layout) {
    std::string text;
    for (codec::NodeId pin : layout.unroutedPins()) {
        text += (text.empty() ? "" : ", ") + pinText(board, pin);
    }
    return text;
}

std::vector<std::string> entryFitLines(const codec::Codec& board, const EntryFit& entry) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < entry.layouts.size(); ++i) {
        const LayoutFit& layout = entry.layouts[i];
        lines.push_back("  " + layoutFitText(layout, entry.best == i));
        if (!layout.fits()) {
            lines.push_back("    " + firstFitError(layout));
        }
        if (const std::string unrouted = unroutedPinsText(board, layout); !unrouted.empty()) {
            lines.push_back("    not routed: " + unrouted);
        }
    }
    for (const std::string& problem : entry.unreadable) {
        lines.push_back("  " + problem);
    }
    return lines;
}

}  // namespace qv::entries
