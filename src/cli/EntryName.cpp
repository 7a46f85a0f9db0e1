/*
 * Looks for the name in the Desktops menu, then in Laptops, and returns the first match, so a
 * desktop entry wins over a laptop entry. When nothing matches, up to three close names of each
 * section are gathered into one error message.
 */
#include "cli/EntryName.h"

#include <vector>

#include "catalogue/SectionNames.h"
#include "cli/NameMatching.h"

namespace qv::cli {

Result<std::string> catalogueEntryName(const plist::Dictionary& catalogue,
                                       const std::string& query) {
    std::vector<std::string> near;
    // Close names are collected for a section only once it has no match, so the error lists
    // Desktops' near names before Laptops'.
    for (const char* section : {"Desktops", "Laptops"}) {
        const std::vector<std::string> names = catalogue::sectionMenuNames(catalogue, section);
        if (const auto index = matchingName(names, query)) {
            return names[*index];
        }
        for (const std::string& name : closestNames(names, query, 3)) {
            near.push_back("\"" + name + "\"");
        }
    }
    std::string message = "the catalogue has no entry \"" + query + "\"";
    // The first near name is preceded by "; near names: " and the rest by commas; with no near
    // names the message ends at the quoted query.
    for (std::size_t i = 0; i < near.size(); ++i) {
        message += (i == 0 ? "; near names: " : ", ") + near[i];
    }
    return Error{message + " (quorvane list shows them all)"};
}

}  // namespace qv::cli
