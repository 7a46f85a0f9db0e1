#include "applealc/TreeSummary.h"

namespace qv::applealc {

namespace {

std::string counted(std::size_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string treeSummary(const Tree& tree) {
    std::size_t layouts = 0;
    for (const CodecFolder& folder : tree.folders) {
        layouts += folder.layouts.size();
    }
    std::string text = "AppleALC's tree at " + tree.resources.string() + ": " +
                       counted(tree.folders.size(), "codec folder", "codec folders") + ", " +
                       counted(layouts, "layout", "layouts");
    if (tree.problems.empty()) {
        return text + ", no problems.";
    }
    text += "; " + counted(tree.problems.size(), "problem", "problems") + " (passed over): ";
    for (std::size_t i = 0; i < tree.problems.size(); ++i) {
        text += (i == 0 ? "" : "; ") + tree.problems[i].text;
    }
    return text + ".";
}

}  // namespace qv::applealc
