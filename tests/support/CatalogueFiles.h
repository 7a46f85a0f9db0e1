/*
 * Builds small catalogues and their catalogue files for tests, and writes or renders property
 * lists, reporting failures through GoogleTest expectations rather than return codes. A test
 * usually takes smallCatalogue, perhaps renamed, and hands it to catalogueFile to get what
 * packCatalogue produces; writePlist puts a value on disk, making its folders first, and plistText
 * gives its serialized text for comparisons or for serving.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "catalogue/CatalogueFile.h"
#include "plist/Codec.h"
#include "plist/Value.h"

// Small catalogues and catalogue files for tests.
namespace qv::test {

// A catalogue with one desktop and one laptop entry of the given names.
inline plist::Dictionary smallCatalogue(const std::string& desktopName = "Desktop entry",
                                        const std::string& laptopName = "Laptop entry") {
    // The desktop entry offers layouts 5, 7 and 9 and the laptop entry only 3, so a test can tell
    // which section a run used by its layouts as well as by its codecs_map string.
    plist::Dictionary desktop{{"codecs_map", "Realtek ALC892"},
                              {"Layout5", plist::Dictionary{{"LayoutID", 5}}},
                              {"Layout7", plist::Dictionary{{"LayoutID", 7}}},
                              {"Layout9", plist::Dictionary{{"LayoutID", 9}}},
                              {"PathMaps", plist::Array{}},
                              {"HDAConfigDefault", plist::Array{}}};
    plist::Dictionary laptop{{"codecs_map", "Conexant CX20588"},
                             {"Layout3", plist::Dictionary{{"LayoutID", 3}}},
                             {"PathMaps", plist::Array{}},
                             {"HDAConfigDefault", plist::Array{}}};
    return {{"Desktops", plist::Dictionary{{desktopName, desktop}}},
            {"Laptops", plist::Dictionary{{laptopName, laptop}}}};
}

// The catalogue file of a catalogue; without a version when none is given.
inline plist::Dictionary catalogueFile(const plist::Dictionary& catalogue,
                                       std::optional<std::int64_t> version) {
    // Without a version the packing uses 0 and the version key is then erased, so the file has no
    // version at all rather than version 0.
    Result<plist::Dictionary> file = catalogue::packCatalogue(catalogue, version.value_or(0));
    EXPECT_TRUE(file) << file.error();
    if (!version) {
        file->erase(catalogue::kVersionKey);
    }
    return *file;
}

inline void writePlist(const std::filesystem::path& path, const plist::Value& value) {
    std::filesystem::create_directories(path.parent_path());
    Status written = plist::writeFile(path, value);
    // ASSERT_TRUE in a void helper returns only from this helper, so the calling test keeps
    // running after a failed write unless it checks for a fatal failure itself.
    ASSERT_TRUE(written) << written.error();
}

inline std::string plistText(const plist::Value& value) {
    Result<plist::Data> xml = plist::serialize(value);
    EXPECT_TRUE(xml) << xml.error();
    // When serializing fails the test is marked failed and an empty string comes back instead of
    // text.
    return xml ? std::string(xml->begin(), xml->end()) : std::string();
}

}  // namespace qv::test
