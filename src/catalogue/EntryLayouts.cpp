/*
 * Turns the layout files of a catalogue entry into device lists and formats each layout as one
 * line. entryLayouts asks the patch module which layouts the section has and where each layout's
 * file sits in the entry, and keeps the Outputs and Inputs names of the file's first PathMapRef.
 * entryLayoutLine joins those names, counting neighbouring repeats, into the sentence.
 */
#include "catalogue/EntryLayouts.h"

namespace qv::catalogue {

namespace {

// A null array gives no names, and items that are not strings are skipped.
std::vector<std::string> names(const plist::Array* values) {
    std::vector<std::string> texts;
    for (const plist::Value& value : values ? *values : plist::Array{}) {
        if (const std::string* text = value.string()) {
            texts.push_back(*text);
        }
    }
    return texts;
}

}  // namespace

std::vector<EntryLayout> entryLayouts(const plist::Dictionary* entry,
                                      patch::CatalogueSection section) {
    std::vector<EntryLayout> layouts;
    for (int layout : patch::sectionLayouts(section)) {
        const plist::Value* value = patch::entryLayout(entry, layout);
        const plist::Dictionary* file = value ? value->dict() : nullptr;
        // A layout without a dictionary file is left out. One with a file but no PathMapRef is
        // kept, with empty device lists.
        if (!file) {
            continue;
        }
        const plist::Array* references = file->array("PathMapRef");
        const plist::Dictionary* first =
            references && !references->empty() ? references->front().dict() : nullptr;
        layouts.push_back({layout, names(first ? first->array("Outputs") : nullptr),
                           names(first ? first->array("Inputs") : nullptr)});
    }
    return layouts;
}

std::string entryLayoutLine(const EntryLayout& layout, unsigned codecAddress) {
    std::vector<std::string> places = layout.outputs;
    places.insert(places.end(), layout.inputs.begin(), layout.inputs.end());
    // Places of one device are counted: "4 LineOut".
    std::string named;
    // Only adjacent repeats merge. Outputs {LineOut, LineOut, Headphone, LineOut} give "2 LineOut,
    // Headphone, LineOut", while count below is still 4.
    for (std::size_t i = 0; i < places.size();) {
        std::size_t same = 1;
        while (i + same < places.size() && places[i + same] == places[i]) {
            ++same;
        }
        named += (named.empty() ? "" : ", ") +
                 (same > 1 ? std::to_string(same) + " " : std::string()) + places[i];
        i += same;
    }
    if (codecAddress != 0) {
        named += (named.empty() ? "" : ", ") + std::string("CodecAddress: ") +
                 std::to_string(codecAddress);
    }
    // Count is every place, repeats included. With no places and address 0 the line reads
    // "layout-id 3 for 0 ports supported."
    const std::size_t count = places.size();
    return "layout-id " + std::to_string(layout.layout) + " for " + std::to_string(count) +
           (count == 1 ? " port" : " ports") + " supported" +
           (named.empty() ? std::string() : " (" + named + ")") + ".";
}

}  // namespace qv::catalogue
