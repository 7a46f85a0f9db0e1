/*
 * Checks each patch record once, then applies the valid ones in list order to a single HexText
 * built from the buffer, and converts it back to bytes. Because the patches run one after another
 * on the same text, a later patch sees the bytes that earlier ones wrote. Records reach the
 * console as they are checked and applied.
 */
#include "patch/BinaryPatcher.h"

#include <string>
#include <vector>

#include "patch/HexText.h"

namespace qv::patch {

namespace {

using plist::Dictionary;
using plist::Value;

// Points into the caller's patch array, which outlives every ValidPatch because both live only
// within one patchBinary call.
struct ValidPatch {
    const Dictionary* record;
    HexPattern find;
    HexPattern replace;
};

// A "Find" or "Replace" that is not text has no characters to search for or to write.
std::string textOf(const Value* value) {
    // value is never null here: checkPatches calls this only after contains found both keys.
    const std::string* text = value->string();
    return text ? *text : std::string();
}

// numbered("Find is empty", 3) gives "Find is empty in patch 3..".
std::string numbered(const char* message, int number) {
    return std::string(message) + " in patch " + std::to_string(number) + "..";
}

// The records that have both "Find" and "Replace", numbered from 1, checked; each refusal is
// reported with the record's number.
std::vector<ValidPatch> checkPatches(const plist::Array& patterns, Console& console) {
    std::vector<ValidPatch> valid;
    // Only records with both keys are counted, so in [a string, {Find, Replace}] the dictionary is
    // patch 1.
    int number = 0;
    for (const Value& entry : patterns) {
        const Dictionary* record = entry.dict();
        if (record == nullptr || !record->contains("Find") || !record->contains("Replace")) {
            continue;
        }
        ++number;
        HexPattern find(textOf(record->find("Find")));
        HexPattern replace(textOf(record->find("Replace")));
        int errors = 0;
        if (find.length() == 0) {
            console.appendText(numbered("Find is empty", number), Color::Red);
            ++errors;
        }
        if (replace.length() == 0) {
            console.appendText(numbered("Replace is empty", number), Color::Red);
            ++errors;
        }
        // Two empty patterns have the same length, so they make two errors, not three; any error
        // skips the record.
        if (find.length() != replace.length()) {
            console.appendText(numbered("Find and Replace does not have the same lenght", number),
                               Color::Red);
            ++errors;
        }
        if (errors > 0) {
            console.appendText("patch " + std::to_string(number) + " is invalid, skipping it!",
                               Color::Red);
        } else {
            valid.push_back({record, std::move(find), std::move(replace)});
        }
    }
    return valid;
}

// Applies one patch to every occurrence left to right; answers how many it replaced.
std::size_t applyPatch(HexText& text, const ValidPatch& patch, Console& console) {
    if (const std::string* comment = patch.record->string("Comment");
        comment != nullptr && !comment->empty()) {
        console.appendText(*comment);
    }
    const Value* occurrences = patch.record->find("Occurrences");
    std::size_t hits = 0;
    std::size_t from = 0;
    // The search resumes past the match, so matches never overlap and a replacement that contains
    // the pattern is not found again.
    while (const auto at = text.find(patch.find, from)) {
        text.write(*at, patch.replace);
        ++hits;
        from = *at + patch.find.byteSpan();
        // Occurrences is only displayed: two matches against an expected 1 log "1 of 1" and "2 of
        // 1", and both replacements stay.
        if (occurrences != nullptr) {
            console.appendText("\toccurrences " + std::to_string(hits) + " of " +
                               std::to_string(occurrences->integerValue(0)) + " expected patched!");
        } else {
            console.appendText("occurrences " + std::to_string(hits) + " patched!");
        }
    }
    return hits;
}

}  // namespace

std::optional<plist::Data> patchBinary(const plist::Data& binary, const plist::Array& patterns,
                                       Console& console) {
    // Copies the input and patches the copy, leaving binary unchanged.
    return patchBinary(plist::Data(binary), patterns, console);
}

std::optional<plist::Data> patchBinary(plist::Data&& binary, const plist::Array& patterns,
                                       Console& console) {
    const std::vector<ValidPatch> valid = checkPatches(patterns, console);
    if (valid.empty()) {
        console.appendText("No valid patches to apply, aborting.", Color::Red);
        return std::nullopt;
    }
    HexText text(std::move(binary));
    std::size_t total = 0;
    for (const ValidPatch& patch : valid) {
        total += applyPatch(text, patch, console);
    }
    // One matching patch is enough for success; zero matches over all patches return nullopt
    // rather than an unchanged copy.
    if (total == 0) {
        console.appendText("No substitutions made (already patched?), nothing done.", Color::Red);
        return std::nullopt;
    }
    auto patched = std::move(text).toBytes();
    if (!patched) {
        console.appendText("Problem encountered patching the binary, nothing done.", Color::Red);
    }
    return patched;
}

}  // namespace qv::patch
