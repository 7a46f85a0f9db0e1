/*
 * Collects a board's maker and model names from its DMI texts and its codec's subsystem ID, then
 * finds which of them a layout's comments mention. Makers come from kMakers, matched by whole word
 * in the vendor text or by PCI vendor ID, or else from the vendor text's first word. Models are
 * the product and board names, plus their words that hold both a letter and a digit. Every list
 * keeps first-seen order without duplicates, and that is the order text() prints.
 */
#include "entries/BoardNames.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace qv::entries {

namespace {

// One row of kMakers: a display name, up to three identifying words, and a PCI vendor ID. Unused
// word slots are nullptr and are skipped wherever the words are read.
struct KnownMaker {
    // 0 for a brand with no PCI vendor ID of its own.
    std::uint16_t pciVendor;
    const char* name;
    // In lower case; the first is the name's own.
    std::array<const char*, 3> words;
};

// Makers of boards and laptops by the PCI vendor ID their codecs' subsystems carry.
constexpr std::array<KnownMaker, 24> kMakers{{
    {0x1028, "Dell", {"dell", nullptr, nullptr}},
    {0x0000, "Alienware", {"alienware", nullptr, nullptr}},
    {0x17AA, "Lenovo", {"lenovo", nullptr, nullptr}},
    {0x103C, "HP", {"hp", "hewlett-packard", "hewlett packard"}},
    {0x1043, "ASUS", {"asus", "asustek", nullptr}},
    {0x1462, "MSI", {"msi", "micro-star", nullptr}},
    {0x1458, "Gigabyte", {"gigabyte", nullptr, nullptr}},
    {0x1025, "Acer", {"acer", nullptr, nullptr}},
    {0x104D, "Sony", {"sony", "vaio", nullptr}},
    {0x1734, "Fujitsu", {"fujitsu", nullptr, nullptr}},
    {0x106B, "Apple", {"apple", nullptr, nullptr}},
    {0x1849, "ASRock", {"asrock", nullptr, nullptr}},
    {0x1179, "Toshiba", {"toshiba", nullptr, nullptr}},
    {0x144D, "Samsung", {"samsung", nullptr, nullptr}},
    {0x1558, "Clevo", {"clevo", nullptr, nullptr}},
    {0x1A58, "Razer", {"razer", nullptr, nullptr}},
    {0x19E5, "Huawei", {"huawei", nullptr, nullptr}},
    {0x1414, "Microsoft", {"microsoft", "surface", nullptr}},
    {0x1D72, "Xiaomi", {"xiaomi", nullptr, nullptr}},
    {0x8086, "Intel", {"intel", nullptr, nullptr}},
    {0x17C0, "Medion", {"medion", nullptr, nullptr}},
    {0x1565, "Biostar", {"biostar", nullptr, nullptr}},
    {0x1854, "LG", {"lg", nullptr, nullptr}},
    {0x19DA, "Zotac", {"zotac", nullptr, nullptr}},
}};

// Letters and digits only, in lower case: "MacBook Pro 8,1" → "macbookpro81".
std::string squeezed(std::string_view text) {
    std::string result;
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            result += static_cast<char>(std::tolower(c));
        }
    }
    return result;
}

bool isWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Whether `word` (lower case) stands in `text` (lower case) as a whole word.
bool hasWord(std::string_view text, std::string_view word) {
    // Every occurrence is tried, each search restarting one past the last hit. So for "hpe hp",
    // the hit at 0 fails because it is followed by 'e', and the hit at 4 succeeds. Hyphens and
    // spaces count as boundaries, so "micro-star" is found in "micro-star international".
    for (std::size_t at = text.find(word); at != std::string_view::npos;
         at = text.find(word, at + 1)) {
        const bool startsWord = at == 0 || !isWordCharacter(text[at - 1]);
        const std::size_t end = at + word.size();
        const bool endsWord = end == text.size() || !isWordCharacter(text[end]);
        if (startsWord && endsWord) {
            return true;
        }
    }
    return false;
}

void addMaker(BoardNames& names, const KnownMaker& maker) {
    // Makers are deduplicated by display name, so a maker found through DMI text and again through
    // the subsystem ID appears only once.
    if (std::ranges::any_of(names.makers, [&](const BoardNames::Maker& known) {
            return known.name == maker.name;
        })) {
        return;
    }
    BoardNames::Maker entry{maker.name, {}};
    for (const char* word : maker.words) {
        if (word) {
            entry.words.emplace_back(word);
        }
    }
    names.makers.push_back(std::move(entry));
}

// The known maker a DMI vendor text names; else the text's first word as a maker of its own.
void addVendorText(BoardNames& names, const std::string& vendor) {
    if (vendor.empty()) {
        return;
    }
    const std::string text = lowerCase(vendor);
    // Makers are tried in table order and the first with any matching word wins, so one vendor
    // text adds at most one known maker.
    for (const KnownMaker& maker : kMakers) {
        if (std::ranges::any_of(maker.words,
                                [&](const char* word) { return word && hasWord(text, word); })) {
            addMaker(names, maker);
            return;
        }
    }
    // With no known maker, the text up to the first space or comma becomes a maker whose only word
    // is that name in lower case. It needs at least 3 letters or digits and must not be listed
    // already: "Abcde Systems, Inc." gives "Abcde", while "Ab Inc" adds nothing.
    const std::string first = vendor.substr(0, vendor.find_first_of(" ,"));
    if (squeezed(first).size() >= 3 &&
        std::ranges::none_of(names.makers,
                             [&](const BoardNames::Maker& known) { return known.name == first; })) {
        names.makers.push_back({first, {lowerCase(first)}});
    }
}

void addModel(BoardNames& names, const std::string& model) {
    if (model.empty()) {
        return;
    }
    // The whole name is kept as given, not lower-cased, when it has at least 4 letters or digits.
    // Its words are scanned either way.
    if (squeezed(model).size() >= 4 &&
        std::ranges::find(names.models, model) == names.models.end()) {
        names.models.push_back(model);
    }
    // Words are split on single spaces only, so a word keeps inner punctuation such as the hyphen
    // in "MS-7C02".
    std::size_t start = 0;
    while (start < model.size()) {
        std::size_t end = model.find(' ', start);
        if (end == std::string::npos) {
            end = model.size();
        }
        std::string word = model.substr(start, end - start);
        start = end + 1;
        // "(MS-7C02)" is the word MS-7C02.
        while (!word.empty() && !isWordCharacter(word.back())) {
            word.pop_back();
        }
        // Leading brackets and quotes are cut as well; a word made only of punctuation ends up
        // empty and fails the letter test.
        word.erase(0, word.find_first_not_of("([{\"'"));
        const bool letter =
            std::ranges::any_of(word, [](unsigned char c) { return std::isalpha(c); });
        const bool digit =
            std::ranges::any_of(word, [](unsigned char c) { return std::isdigit(c); });
        // A word needs both a letter and a digit and at least 3 letters or digits: "GE73" and
        // "7RE" qualify, "Pro" and "15" do not.
        if (letter && digit && squeezed(word).size() >= 3 &&
            std::ranges::find(names.modelWords, word) == names.modelWords.end()) {
            names.modelWords.push_back(word);
        }
    }
}

}  // namespace

BoardNames boardNames(const hardware::BoardIdentity& identity) {
    BoardNames names;
    // The call order sets the listing order: system vendor, board vendor, then subsystem ID;
    // models come from product name, product version, then board name.
    addVendorText(names, identity.systemVendor);
    addVendorText(names, identity.boardVendor);
    if (identity.subsystemVendor) {
        for (const KnownMaker& maker : kMakers) {
            if (maker.pciVendor == *identity.subsystemVendor) {
                addMaker(names, maker);
            }
        }
    }
    for (const std::string* model :
         {&identity.productName, &identity.productVersion, &identity.boardName}) {
        addModel(names, *model);
    }
    return names;
}

std::string BoardMention::text() const {
    std::string text;
    // Makers come before models, and all are joined by single spaces.
    for (const std::vector<std::string>* names : {&makers, &models}) {
        for (const std::string& name : *names) {
            text += (text.empty() ? "" : " ") + name;
        }
    }
    return text;
}

BoardMention boardMention(const BoardNames& names, const std::vector<std::string>& comments) {
    BoardMention mention;
    // Each comment is tested against every name, and a name found in several comments is recorded
    // once.
    const auto add = [](std::vector<std::string>& found, const std::string& name) {
        if (std::ranges::find(found, name) == found.end()) {
            found.push_back(name);
        }
    };
    for (const std::string& comment : comments) {
        const std::string text = lowerCase(comment);
        const std::string letters = squeezed(comment);
        for (const std::string& model : names.models) {
            // Whole model names are matched inside the squeezed comment with no word boundary, so
            // "GE73 7RE" is found in "ge737re-build".
            if (letters.find(squeezed(model)) != std::string::npos) {
                add(mention.models, model);
            }
        }
        for (const std::string& word : names.modelWords) {
            // A model word is skipped when a model already found contains it, so "GE73" is not
            // counted again after "GE73 7RE". Only models found so far count, including those from
            // earlier comments.
            const bool inModel = std::ranges::any_of(mention.models, [&](const std::string& model) {
                return model.find(word) != std::string::npos;
            });
            if (!inModel && hasWord(text, lowerCase(word))) {
                add(mention.models, word);
            }
        }
        for (const BoardNames::Maker& maker : names.makers) {
            if (std::ranges::any_of(maker.words,
                                    [&](const std::string& word) { return hasWord(text, word); })) {
                add(mention.makers, maker.name);
            }
        }
    }
    return mention;
}

}  // namespace qv::entries
