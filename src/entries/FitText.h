#pragma once

#include <string>

#include "entries/LayoutFit.h"

// The words of a layout's fit to a board's codec, as a reader of either face sees them.
namespace qv::entries {

// "layout 7: fits, routes 5 of the 5 wired analog pins (0x14 0x15 0x18 0x19 0x1a)", or with the
// count of errors in place of "fits"; ", best" follows for the best layout of its entry.
std::string layoutFitText(const LayoutFit& layout, bool best);

// The first error of a layout that does not fit, as the check report words it; empty when the
// layout fits.
std::string firstFitError(const LayoutFit& layout);

}  // namespace qv::entries
