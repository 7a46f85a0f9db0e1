/*
 * Matches a typed name against a list of names and suggests near ones. matchingName tries an exact
 * match, then a case-blind match of whole names, then a case-blind match of model parts, and a
 * stage with two hits ends in nothing. shortestNames uses matchingName to keep a model part only
 * where it finds its own name again. closestNames ranks names by the smaller edit distance of
 * whole name and model part.
 */
#include "cli/NameMatching.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <cctype>

namespace qv::cli {

namespace {

// What follows the maker: the name after its first space, or the whole name.
std::string modelPart(const std::string& name) {
    // A name without a space is its own model part.
    const auto space = name.find(' ');
    return space == std::string::npos ? name : name.substr(space + 1);
}

// The number of single-character edits between two texts.
std::size_t editDistance(const std::string& a, const std::string& b) {
    // One row of the Levenshtein table. row[j] holds the distance between the first i characters
    // of a and the first j of b, and diagonal keeps the previous row's row[j-1]. For "alc887"
    // against "alc897" the result is 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // These are deletion, insertion, and substitution (which costs nothing when the
            // characters agree).
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::optional<std::size_t> matchingName(const std::vector<std::string>& names,
                                        const std::string& query) {
    // A case-sensitive exact hit wins at once, even when other names differ from it only in case.
    const auto exact = std::find(names.begin(), names.end(), query);
    if (exact != names.end()) {
        return exact - names.begin();
    }
    const std::string wanted = lowerCase(query);
    // The unary plus turns the lambda into a function pointer, so both parts share one type in the
    // initializer list.
    for (auto part : {+[](const std::string& name) { return name; }, +modelPart}) {
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (lowerCase(part(names[i])) != wanted) {
                continue;
            }
            if (found) {
                // Two hits in one stage give nothing at all; the model-part stage is not tried
                // after an ambiguous whole-name stage.
                return std::nullopt;
            }
            found = i;
        }
        if (found) {
            return found;
        }
    }
    return std::nullopt;
}

std::vector<std::string> shortestNames(const std::vector<std::string>& names) {
    std::vector<std::string> shortest;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string model = modelPart(names[i]);
        // Two names sharing a model part, as "Realtek ALC887" and "Other ALC887", make
        // matchingName refuse "ALC887", so both keep their whole names.
        shortest.push_back(matchingName(names, model) == i ? model : names[i]);
    }
    return shortest;
}

std::vector<std::string> closestNames(const std::vector<std::string>& names,
                                      const std::string& query, std::size_t count) {
    const std::string wanted = lowerCase(query);
    std::vector<std::pair<std::size_t, std::string>> ranked;
    for (const auto& name : names) {
        const std::size_t distance = std::min(editDistance(wanted, lowerCase(name)),
                                              editDistance(wanted, lowerCase(modelPart(name))));
        // The tolerance grows with the query: a 6-character query allows 2 edits, a 12-character
        // one allows 4.
        if (distance <= std::max<std::size_t>(2, wanted.size() / 3)) {
            ranked.emplace_back(distance, name);
        }
    }
    // The stable sort keeps the list's order among names at equal distance.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> closest;
    for (std::size_t i = 0; i < ranked.size() && i < count; ++i) {
        closest.push_back(ranked[i].second);
    }
    return closest;
}

}  // namespace qv::cli
