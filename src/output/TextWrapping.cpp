/*
 * Wraps text into lines with a first-line indent and a hanging indent for the rest, measuring each
 * line together with its indent.
 */
#include "output/TextWrapping.h"

#include <sstream>

namespace qv::output {

std::string wrapped(const std::string& text, std::size_t width, const std::string& first,
                    const std::string& rest) {
    std::string out;
    std::string line;
    const std::string* indent = &first;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        // The 1 counts the joining space. Width 10, empty indent, line "abc", word "defghi":
        // 0+3+1+6=10, so the word fits. An empty line skips the check, so an over-long word stands
        // alone.
        if (!line.empty() && indent->size() + line.size() + 1 + word.size() > width) {
            out += *indent + line + "\n";
            line.clear();
            indent = &rest;
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) {
        out += *indent + line + "\n";
    }
    return out;
}

}  // namespace qv::output
