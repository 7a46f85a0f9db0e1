#pragma once

#include <optional>
#include <string>
#include <vector>

#include "entries/EntryFit.h"

// The report of which layouts fit a board's codec, as `codec fit` prints it and the window
// shows it: one text for both faces.
namespace qv::entries {

// How a face heads a catalogue entry: the command line by its option ("--desktop \"ALC887\""),
// the window by its menu. AppleALC's folders are headed the same on both ("AppleALC ALC892").
using CatalogueHeading = std::string (*)(const EntryFit& entry);

// The heading of an entry's lines.
std::string entryHeading(const EntryFit& entry, CatalogueHeading catalogueHeading);

// Why the best is the best, in one line: what it keeps of the board, what its comments name,
// the pins it still turns or leaves out, and the layouts it ties with
// ("keeps your board's pin defaults on 5 of 5 wired pins; its comment names MSI GE73").
std::string bestReason(const codec::Codec& board, const std::vector<EntryFit>& fits,
                       const BestFit& best);

// The report: the codec line (codec::codecLine); what the source has for the codec (a word when it
// has nothing); each entry's heading and lines; then "Best: HEADING layout N: REASON", or that no
// layout of the source fits. What to do next is each face's own (a command, or a button).
std::vector<std::string> fitReportLines(const codec::Codec& board,
                                        const std::vector<EntryFit>& fits,
                                        const std::optional<BestFit>& best, FitSource source,
                                        CatalogueHeading catalogueHeading);

// Where the catalogue has nothing that fits: the AppleALC route, for macOS 11 and later, and
// how to see which of its layouts fits the codec of `dump`.
std::vector<std::string> appleAlcRouteLines(const std::string& dump);

// How to use AppleALC's layout N, in short lines: trying it with alcid=N, what the route needs
// in EFI/OC/Kexts, and where layout-id goes once it works.
std::vector<std::string> appleAlcLayoutSteps(std::int64_t layout);

}  // namespace qv::entries
