/*
 * Words each layout of a catalogue entry with the codec address its section's convention gives
 * that layout.
 */
#include "entries/EntryLayoutLines.h"

#include "catalogue/EntryLayouts.h"
#include "entries/LayoutConventions.h"

namespace qv::entries {

std::vector<std::string> entryLayoutLines(const plist::Dictionary* entry,
                                          patch::CatalogueSection section) {
    std::vector<std::string> lines;
    for (const catalogue::EntryLayout& layout : catalogue::entryLayouts(entry, section)) {
        // Stays 0 when no convention names the layout; if several do, the last one wins.
        unsigned address = 0;
        for (const LayoutConvention& convention : sectionConventions(section)) {
            if (convention.layout == layout.layout) {
                address = convention.address;
            }
        }
        lines.push_back(catalogue::entryLayoutLine(layout, address));
    }
    return lines;
}

}  // namespace qv::entries
