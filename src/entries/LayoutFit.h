#pragma once

#include <string>
#include <vector>

#include "codec/CodecGraph.h"
#include "codec/ResourceCheck.h"
#include "patch/ResourcePatcher.h"
#include "platform/Result.h"
#include "plist/Value.h"

// How one layout of a catalogue entry fits a board's codec.
namespace qv::entries {

struct LayoutFit {
    int layout = 0;
    // The layout as a run writes it, checked against the codec.
    codec::CheckReport report;
    // The board's wired analog pins, and those of them a chain of the layout uses.
    std::vector<codec::NodeId> wiredPins;
    std::vector<codec::NodeId> routedPins;

    bool fits() const { return !report.hasErrors(); }
};

// The fit of the entry's layout `layout` (an entry of `section` named `name`) to the codec, as
// the codec is (its own address). An error when the entry has no such layout or a value of the
// wrong shape.
Result<LayoutFit> fitLayout(const plist::Dictionary& entry, patch::CatalogueSection section,
                            const std::string& name, int layout, const codec::Codec& board);

}  // namespace qv::entries
