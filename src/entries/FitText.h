#pragma once

#include <string>
#include <vector>

#include "entries/EntryFit.h"

// The words of layouts' fit to a board's codec, as a reader of either face sees them.
namespace qv::entries {

// "layout 7: fits, routes 5 of the 5 wired analog pins (0x14 0x15 0x18 0x19 0x1a)", or with the
// count of errors in place of "fits"; ", best" follows for the best layout of its entry.
std::string layoutFitText(const LayoutFit& layout, bool best);

// The first error of a layout that does not fit, as the check report words it; empty when the
// layout fits.
std::string firstFitError(const LayoutFit& layout);

// The board's wired pins the layout leaves out, each with its kind and place, built-in ones
// marked ("0x14 (Speaker at Int N/A, built in), 0x18 (Mic at Ext Rear)"); empty when it routes
// them all.
std::string unroutedPinsText(const codec::Codec& board, const LayoutFit& layout);

// The pins the layout turns the other way ("0x19 (Mic at Ext Front) driven as an output");
// empty when it keeps every pin's direction.
std::string turnedPinsText(const codec::Codec& board, const LayoutFit& layout);

// What the layout's pin configuration and comments say of the board: "keeps your board's pin
// defaults on 5 of 5 wired pins; its comment names MSI GE73"; "has no pin configuration of its
// own" when it has none.
std::string boardAgreementText(const LayoutFit& layout);

// The lines below an entry's heading: each layout's line, then, indented further, its first
// error where it does not fit, the pins it turns and those it leaves out ("not routed: ..."),
// and for AppleALC's layouts what they keep of the board; last, as errors, what of the entry
// could not be read.
std::vector<std::string> entryFitLines(const codec::Codec& board, const EntryFit& entry);

}  // namespace qv::entries
