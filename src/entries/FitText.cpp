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
           std::to_string(layout.wiredPins.size()) + " wired analog pins (" + pins + ")" +
           (best ? ", best" : "");
}

std::string firstFitError(const LayoutFit& layout) {
    for (const std::string& line : codec::reportLines(layout.report)) {
        if (line.starts_with("error")) {
            return line;
        }
    }
    return {};
}

}  // namespace qv::entries
