#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hardware/BoardIdentity.h"

// The names a layout's comment may give the board it was made for: its maker's and its model's.
namespace qv::entries {

struct BoardNames {
    struct Maker {
        // As a line names it ("MSI").
        std::string name;
        // The words a comment may use for it, in lower case ("msi", "micro-star").
        std::vector<std::string> words;
    };
    std::vector<Maker> makers;
    // The model's names as the firmware gives them ("GE73 7RE", "MS-17C1"), and their
    // distinctive words (those with a letter and a digit: "GE73", "7RE", "MS-17C1").
    std::vector<std::string> models;
    std::vector<std::string> modelWords;

    bool empty() const { return makers.empty() && models.empty() && modelWords.empty(); }
};

// The board's names: the makers its DMI names or its codec's subsystem vendor ID stands for
// (by the short names they go by: "Micro-Star International Co., Ltd." and 0x1462 are both MSI),
// and its product's and board's names.
BoardNames boardNames(const hardware::BoardIdentity& identity);

// What of the board comments name, as the board's names spell it, each once.
struct BoardMention {
    std::vector<std::string> makers;
    std::vector<std::string> models;

    bool empty() const { return makers.empty() && models.empty(); }
    // A model named counts for more than a maker named: many boards share a maker.
    std::size_t weight() const { return makers.size() + 2 * models.size(); }
    // "MSI GE73".
    std::string text() const;
};

// What of the board the comments name. Case and punctuation are not compared: "MacBookPro8,1"
// is named by "MacBook Pro 8,1".
BoardMention boardMention(const BoardNames& names, const std::vector<std::string>& comments);

}  // namespace qv::entries
