/*
 * Turns two fixed lists of table names, desktops then laptops, into catalogue models whose codec
 * ID comes from the supported codec table's row of the same name. The list is built once, on the
 * first call, and the same vector is returned by reference afterward, so its order is the order of
 * the arrays.
 */
#include "entries/CatalogueModels.h"

#include <charconv>

#include "catalogue/SupportedCodecTable.h"

namespace qv::entries {

namespace {

constexpr const char* kDesktops[] = {
    "ADI AD2000B",    "Creative CA0132", "Realtek ALC1150", "Realtek ALC861", "Realtek ALC882",
    "Realtek ALC883", "Realtek ALC887",  "Realtek ALC888",  "Realtek ALC889", "Realtek ALC892",
    "Realtek ALC898", "VIA VT1802",      "VIA VT2021",
};

constexpr const char* kLaptops[] = {
    "CirrusLogic CS4210", "CirrusLogic CS4213", "Conexant CX20583", "Conexant CX20585",
    "Conexant CX20588",   "Conexant CX20590",   "Conexant CX20752", "Conexant CX20756",
    "Conexant CX20757",   "IDT 7603",           "IDT 7604",         "IDT 7605",
    "IDT 7608",           "IDT 7675",           "IDT 7676",         "IDT 76b2",
    "IDT 76d1",           "IDT 76d9",           "IDT 76df",         "IDT 76e0",
    "IDT 76e5",           "IDT 76e7",           "IDT 76f3",         "Realtek ALC233",
    "Realtek ALC235",     "Realtek ALC255",     "Realtek ALC268",   "Realtek ALC269",
    "Realtek ALC270",     "Realtek ALC272",     "Realtek ALC275",   "Realtek ALC280",
    "Realtek ALC282",     "Realtek ALC283",     "Realtek ALC284",   "Realtek ALC288",
    "Realtek ALC290",     "Realtek ALC662",     "Realtek ALC663",   "Realtek ALC665",
    "Realtek ALC668",     "Realtek ALC670",
};

CatalogueModel model(patch::CatalogueSection section, const char* name) {
    const std::string_view id = selection::codecNamed(name)->codecId;
    std::uint32_t codecId = 0;
    // The table's ID text is read as base-16 digits; the parsed value is what fitting later
    // compares with a dump's vendor ID.
    std::from_chars(id.data(), id.data() + id.size(), codecId, 16);
    return {section, name, codecId};
}

}  // namespace

const std::vector<CatalogueModel>& catalogueModels() {
    // A function-local static: the language initialises it once, on first use, and makes that
    // initialisation thread-safe.
    static const std::vector<CatalogueModel> models = [] {
        std::vector<CatalogueModel> all;
        for (const char* name : kDesktops) {
            all.push_back(model(patch::CatalogueSection::Desktops, name));
        }
        for (const char* name : kLaptops) {
            all.push_back(model(patch::CatalogueSection::Laptops, name));
        }
        return all;
    }();
    return models;
}

}  // namespace qv::entries
