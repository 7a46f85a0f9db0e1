/*
 * Words the tree that was read as one summary line: its Resources folder, counts of codec folders
 * and layouts, and the problems bearing on one codec. Those problems come in as a CodecProblems
 * from problemsFor. They are listed in full, with damage before warnings, and the remaining
 * problems are folded into the elsewhereLine text.
 */
#include "applealc/TreeSummary.h"

namespace qv::applealc {

namespace {

std::string counted(std::size_t count, const std::string& one, const std::string& many) {
    // Chooses the singular only for exactly 1, so 0 reads "0 layouts".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string treeSummary(const Tree& tree, const CodecProblems& problems) {
    std::size_t layouts = 0;
    for (const CodecFolder& folder : tree.folders) {
        layouts += folder.layouts.size();
    }
    // Layouts are counted across all folders as listed in the Info.plist files, duplicate ids and
    // unread files included.
    std::string text = "AppleALC's tree at " + tree.resources.string() + ": " +
                       counted(tree.folders.size(), "codec folder", "codec folders") + ", " +
                       counted(layouts, "layout", "layouts");
    // The whole tree is checked here, not only `problems`, so "no problems" is said only when no
    // folder has any.
    if (tree.problems.empty()) {
        return text + ", no problems.";
    }
    std::vector<std::string> own = problems.damage;
    own.insert(own.end(), problems.warnings.begin(), problems.warnings.end());
    if (!own.empty()) {
        text += "; " + counted(own.size(), "problem", "problems") + ": ";
        for (std::size_t i = 0; i < own.size(); ++i) {
            text += (i == 0 ? "" : "; ") + own[i];
        }
    }
    if (const std::string elsewhere = elsewhereLine(problems); !elsewhere.empty()) {
        text += "; " + elsewhere;
    }
    // When the tree has problems but none of them reach this line, the summary ends right after
    // the layout count.
    return text + ".";
}

}  // namespace qv::applealc
