#pragma once

#include <string>
#include <vector>

#include "patch/ResourcePatcher.h"
#include "plist/Value.h"

// What each layout of a catalogue entry has: the devices its layout file names. `quorvane list`
// shows them, and a catalogue run's layout note says them.
namespace qv::catalogue {

struct EntryLayout {
    int layout = 0;
    std::vector<std::string> outputs;
    std::vector<std::string> inputs;
};

// The layouts a run writes for the entry that it holds, with the devices of their first
// PathMapRef entry, in layout order; none for no entry.
std::vector<EntryLayout> entryLayouts(const plist::Dictionary* entry,
                                      patch::CatalogueSection section);

// One line for a layout: its number, how many places it has and which, as
// "layout-id 7 for 8 ports supported (4 LineOut, Headphone, ExtMic, LineIn, Mic)." The codec
// address is named where it is not 0.
std::string entryLayoutLine(const EntryLayout& layout, unsigned codecAddress);

}  // namespace qv::catalogue
