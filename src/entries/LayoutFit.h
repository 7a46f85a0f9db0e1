#pragma once

#include <string>
#include <vector>

#include "codec/CodecGraph.h"
#include "codec/ResourceCheck.h"
#include "entries/BoardNames.h"
#include "patch/ResourcePatcher.h"
#include "platform/Result.h"
#include "plist/Value.h"

// How one layout fits a board's codec.
namespace qv::entries {

struct LayoutFit {
    std::int64_t layout = 0;
    // The layout as the driver gets it, checked against the codec.
    codec::CheckReport report;
    // The board's wired analog pins, those of them that take sound in, and those a chain of the
    // layout uses.
    std::vector<codec::NodeId> wiredPins;
    std::vector<codec::NodeId> wiredInputs;
    std::vector<codec::NodeId> routedPins;
    // Wired pins whose direction the layout turns: driven as an output though the board's
    // default makes them an input (Mic In, Line In, ...), or taken as an input though the board
    // makes them an output (Speaker, HP Out, Line Out).
    std::vector<codec::NodeId> turnedPins;
    // The board's built-in (fixed or internal) speakers and mics no chain of the layout uses.
    std::vector<codec::NodeId> unroutedBuiltIn;
    // How many of the wired pins the layout's pin configuration leaves the board's own location,
    // device, connection type and colour; nothing when the layout has no pin configuration for
    // the codec.
    std::optional<std::size_t> pinDefaultsKept;
    // What of the board the layout's comments name (AppleALC's Files and PinConfigs entries).
    BoardMention mention;

    bool fits() const { return !report.hasErrors(); }
    std::size_t routedInputs() const;
    // The wired pins no chain of the layout uses, in node order.
    std::vector<codec::NodeId> unroutedPins() const;
};

// The fit of one layout's resources to the codec, as the codec is (its own address): the check,
// with the findings about the resources themselves first, and the pins its chains route.
LayoutFit fitResources(std::int64_t layout, const codec::ResourceSet& resources,
                       const codec::Codec& board, std::vector<codec::Finding> disagreements = {},
                       const codec::CheckOptions& options = {});

// The fit of the entry's layout `layout` (an entry of `section` named `name`) as a patch run
// writes it. An error when the entry has no such layout or a value of the wrong shape.
Result<LayoutFit> fitLayout(const plist::Dictionary& entry, patch::CatalogueSection section,
                            const std::string& name, int layout, const codec::Codec& board);

// A pin as a line names it: "0x18 (Mic at Ext Rear)".
std::string pinText(const codec::Codec& board, codec::NodeId pin);

}  // namespace qv::entries
