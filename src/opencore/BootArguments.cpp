/*
 * Reads boot arguments from a string or data value, splits them into words separated by white
 * space, and finds or drops the alcid= words. removeAlcidAt ties these steps together to rewrite
 * one plist key in place.
 */
#include "opencore/BootArguments.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace qv::opencore {

namespace {

bool isAlcid(const std::string& word) {
    // A prefix match: "alcid=11" counts, while "xalcid=11" and a bare "alcid" do not.
    return word.starts_with("alcid=");
}

}  // namespace

std::optional<std::string> argumentsText(const plist::Value* value) {
    if (!value) {
        return std::nullopt;
    }
    if (const std::string* text = value->string()) {
        return *text;
    }
    if (const plist::Data* bytes = value->data()) {
        // Data is taken byte for byte as text, with no check of its encoding.
        return std::string(bytes->begin(), bytes->end());
    }
    return std::nullopt;
}

std::vector<std::string> bootArgumentWords(const std::string& arguments) {
    std::vector<std::string> words;
    std::istringstream stream(arguments);
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

std::optional<std::string> alcidArgument(const std::string& arguments) {
    const std::vector<std::string> words = bootArgumentWords(arguments);
    const auto alcid = std::find_if(words.begin(), words.end(), isAlcid);
    return alcid == words.end() ? std::nullopt : std::optional(*alcid);
}

std::string withoutAlcid(const std::string& arguments) {
    std::string kept;
    for (const std::string& word : bootArgumentWords(arguments)) {
        if (!isAlcid(word)) {
            // Runs of white space collapse to one space: "-v  alcid=11 keepsyms=1" becomes "-v
            // keepsyms=1".
            kept += (kept.empty() ? "" : " ") + word;
        }
    }
    return kept;
}

std::optional<ArgumentsChange> removeAlcidAt(plist::Dictionary* parent, std::string_view key) {
    const plist::Value* value = parent ? parent->find(key) : nullptr;
    const std::optional<std::string> arguments = argumentsText(value);
    if (!arguments || !alcidArgument(*arguments)) {
        return std::nullopt;
    }
    ArgumentsChange change{*arguments, withoutAlcid(*arguments)};
    // value is non-null here because arguments were found; data stays data and a string stays a
    // string.
    if (value->data()) {
        parent->set(std::string(key), plist::Data(change.after.begin(), change.after.end()));
    } else {
        parent->set(std::string(key), change.after);
    }
    return change;
}

}  // namespace qv::opencore
