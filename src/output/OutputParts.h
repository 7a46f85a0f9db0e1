#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What each item a run delivers into the output folder is and what to do with it: the summary
// that ends a run and the output folder's README.txt are both made from the delivered items.
namespace qv::output {

struct OutputPart {
    // Where the item is, relative to the output root.
    std::filesystem::path where;
    // One line for the summary: what it is.
    std::string what;
    // What to do with it, for README.txt: paragraphs, one a line, and commands marked by a
    // leading "$ ".
    std::string howToUse;
    // For the summary: which macOS versions it is for and where, when that matters; empty
    // otherwise.
    std::string forMacOS = {};
    // What the run changed in the user's own configuration, one text per change with the old
    // and the new value (listed in the summary and in README.txt).
    std::vector<std::string> changes = {};
    // Whether it replaced an item of that name that an earlier run left.
    bool replaces = false;
};

// What a run wrote, as far as the description of its parts depends on it.
struct OutputFacts {
    // It wrote Clover's files (else OpenCore's alone).
    bool clover = true;
    // The user gave their own Clover or OpenCore configuration, which the run's config.plist
    // then is, with the run's entries merged.
    bool userCloverConfig = false;
    bool userOpenCoreConfig = false;
    // It wrote OpenCore's files.
    bool openCore = true;
    // The changes to the user's configurations (see OutputPart::changes).
    std::vector<std::string> cloverMends = {};
    std::vector<std::string> openCoreMends = {};
    // The user's values were kept as they were, even those that override the patched driver.
    bool keptUserValues = false;
    // The driver version read from the bundle the run patched.
    std::string driverVersion = {};
};

// The part an item is, by its name and folder (item is relative to the output root).
OutputPart describeOutput(const std::filesystem::path& item, const OutputFacts& facts = {});

// The summary that ends a run: the output folder, then one line per part, each with the macOS
// versions it is for and the changes made to the user's configuration below it.
std::string summaryText(const std::filesystem::path& outputRoot,
                        const std::vector<OutputPart>& parts);

// The text of the output folder's README.txt for the parts of the run that wrote it.
std::string readmeText(const std::vector<OutputPart>& parts);

}  // namespace qv::output
