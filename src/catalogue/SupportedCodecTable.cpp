/*
 * Holds the constant table of supported codecs and two lookups over it: by exact name, and by
 * codec ID ignoring case. Both lookups are served from an index built once on first use. The index
 * stores pointers into the table's static vector, which is never modified, so the pointers stay
 * valid for the whole run. menuOrderLess is the one ordering used by the sorted name list here and
 * by catalogue reading and section menus.
 */
#include "catalogue/SupportedCodecTable.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace qv::selection {

namespace {

constexpr std::string_view kAdi1984 = "ADI 1984";
constexpr std::string_view kAdi1988B = "ADI 1988B";
constexpr std::string_view kAlc885 = "ALC 885";

// The cast to unsigned char keeps tolower defined for bytes above 127, where a plain char may be
// negative.
std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

bool writtenInLowerCase(std::string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
}

struct Index {
    std::unordered_map<std::string_view, const SupportedCodec*> byName;
    // Keyed by the lower-case codec ID.
    std::unordered_map<std::string, const SupportedCodec*> byId;
};

// The function-local static is built exactly once, and its initialisation is thread-safe even if
// the first lookups come from several threads at the same time.
const Index& index() {
    static const Index built = [] {
        Index i;
        for (const auto& row : supportedCodecTable()) {
            // emplace leaves an existing key alone, so for a repeated name the first row keeps the
            // slot.
            i.byName.emplace(row.name, &row);
            // IDs that differ only in case share one lower-case key. A later row replaces the
            // stored one only when the stored ID has capitals and the new one has none. For
            // "14f1506e" followed by "14F1506E" the first row stays; in the opposite order the
            // lower-case row would take over.
            auto [slot, inserted] = i.byId.emplace(lowerCase(row.codecId), &row);
            if (!inserted && !writtenInLowerCase(slot->second->codecId) &&
                writtenInLowerCase(row.codecId)) {
                slot->second = &row;
            }
        }
        return i;
    }();
    return built;
}

}  // namespace

const std::vector<SupportedCodec>& supportedCodecTable() {
    static const std::vector<SupportedCodec> table = {
        {"ADI AD2000B", "11d4989b", {kAdi1988B}},
        {"CirrusLogic CS4210", "10134210", {kAdi1984}},
        {"CirrusLogic CS4213", "10134213", {kAdi1984}},
        {"Conexant CX20583", "14f15067", {kAdi1984}},
        {"Conexant CX20585", "14f15069", {kAdi1984}},
        {"Conexant CX20588", "14F1506C", {kAdi1984}},
        {"Conexant CX20672", "14f1506e", {kAdi1988B}},
        {"Conexant CX20590", "14F1506E", {kAdi1984}},
        {"Conexant CX20752", "14f1510F", {kAdi1984}},
        {"Conexant CX20756", "14f15114", {kAdi1984}},
        {"Conexant CX20757", "14f15115", {kAdi1984}},
        {"Creative CA0132", "11020011", {kAdi1984}},
        {"IDT 7603", "111d7603", {kAdi1984}},
        {"IDT 7604", "111d7604", {kAdi1984}},
        {"IDT 7605", "111d7605", {kAdi1988B}},
        {"IDT 7608", "111d7608", {kAdi1984}},
        {"IDT 7675", "111d7675", {kAdi1984}},
        {"IDT 7676", "111d7676", {kAdi1984}},
        {"IDT 76b2", "111d76b2", {kAdi1984}},
        {"IDT 76d1", "111d76d1", {kAdi1984}},
        {"IDT 76f3", "111d76f3", {kAdi1984}},
        {"IDT 76d9", "111d76d9", {kAdi1988B}},
        {"IDT 76df", "111d76df", {kAdi1988B}},
        {"IDT 76e0", "111d76e0", {kAdi1988B}},
        {"IDT 76e5", "111d76e5", {kAdi1988B}},
        {"IDT 76e7", "111d76e7", {kAdi1988B}},
        {"Realtek ALC233", "10ec0233", {kAdi1984}},
        {"Realtek ALC235", "10ec0235", {kAdi1984}},
        {"Realtek ALC255", "10ec0255", {kAdi1984}},
        {"Realtek ALC268", "10ec0268", {kAdi1984}},
        {"Realtek ALC269", "10ec0269", {kAdi1984}},
        {"Realtek ALC270", "10ec0270", {kAdi1984}},
        {"Realtek ALC272", "10ec0272", {kAdi1984}},
        {"Realtek ALC275", "10ec0275", {kAdi1984}},
        {"Realtek ALC280", "10ec0280", {kAdi1984}},
        {"Realtek ALC282", "10ec0282", {kAdi1984}},
        {"Realtek ALC283", "10ec0283", {kAdi1984}},
        {"Realtek ALC284", "10ec0284", {kAdi1984}},
        {"Realtek ALC288", "10ec0288", {kAdi1984}},
        {"Realtek ALC290", "10ec0290", {kAdi1984}},
        {"Realtek ALC662", "10ec0662", {kAdi1984}},
        {"Realtek ALC663", "10ec0663", {kAdi1984}},
        {"Realtek ALC665", "10ec0665", {kAdi1984}},
        {"Realtek ALC668", "10ec0668", {kAdi1984}},
        {"Realtek ALC670", "10ec0670", {kAdi1984}},
        {"Realtek ALC861", "10ec0861", {kAdi1984}},
        {"Realtek ALC882", "10ec0882", {kAlc885}},
        {"Realtek ALC883", "10ec0883", {kAlc885}},
        {"Realtek ALC887", "10ec0887", {kAdi1988B}},
        {"Realtek ALC888", "10ec0888", {kAlc885}},
        {"Realtek ALC889", "10ec0889", {kAlc885, kAdi1984}},
        {"Realtek ALC892", "10ec0892", {kAlc885, kAdi1988B}},
        {"Realtek ALC898", "10ec0899", {kAdi1988B}},
        {"Realtek ALC1150", "10ec0900", {kAdi1988B}},
        {"VIA VT2021", "11060441", {kAdi1984}},
        {"VIA VT1802", "11068446", {kAdi1984}},
        {kAdi1984, "11d41984", {}},
        {kAdi1988B, "11d4198b", {kAdi1988B}},
        {kAlc885, "10ec0885", {kAlc885}},
    };
    return table;
}

bool menuOrderLess(std::string_view a, std::string_view b) {
    // Characters are compared after folding to lower case. For "ALC1150" against "ALC233" the
    // first difference is '1' against '2', so ALC1150 comes first.
    auto folded = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end(),
                                  [&](char x, char y) { return folded(x) == folded(y); });
    if (ia != a.end() && ib != b.end()) {
        return folded(*ia) < folded(*ib);
    }
    // Both titles ran out together, so they are equal apart from case. The byte comparison then
    // puts capitals first, because upper-case ASCII letters come before lower-case ones.
    if (ia == a.end() && ib == b.end()) {
        return a < b;  // equal but for case: a fixed order all the same
    }
    // One title is a prefix of the other, ignoring case, and the shorter one comes first: "IDT 76"
    // would sort before "IDT 76b2".
    return ia == a.end();
}

std::vector<std::string> supportedCodecNamesSorted() {
    std::vector<std::string> names;
    for (const auto& row : supportedCodecTable()) {
        names.emplace_back(row.name);
    }
    std::sort(names.begin(), names.end(), menuOrderLess);
    return names;
}

// Names match exactly and case-sensitively, as they are written in the table.
const SupportedCodec* codecNamed(std::string_view name) {
    const auto& byName = index().byName;
    auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

std::optional<std::string> codecIdOfName(std::string_view name) {
    const SupportedCodec* row = codecNamed(name);
    return row ? std::optional<std::string>(row->codecId) : std::nullopt;
}

const SupportedCodec* codecWithId(std::string_view codecId) {
    const auto& byId = index().byId;
    // The input is lowered as well, so "14F1506C" and "14f1506c" find the same row.
    auto found = byId.find(lowerCase(codecId));
    return found == byId.end() ? nullptr : found->second;
}

}  // namespace qv::selection
