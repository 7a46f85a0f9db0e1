/*
 * Checks how a catalogue file is packed and read back: the catalogue dictionary is made a keyed
 * archive, zlib-deflated and stored as data under "Support", with the file's version under
 * "version". unpackCatalogue undoes the layers one by one and its error names the layer that
 * fails; loadCatalogue reads a file from disk and unpacks it. The fixture tests read a catalogue
 * source folder, a folder per section holding one property-list file per entry, into the same
 * shape of dictionary.
 */
#include <gtest/gtest.h>

#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueSource.h"
#include "patch/Compression.h"
#include "plist/KeyedArchive.h"
#include "support/CatalogueFiles.h"
#include "support/TemporaryFolder.h"

namespace {

using namespace qv;
using qv::catalogue::unpackCatalogue;
using qv::catalogue::versionOfCatalogueFile;

// Wraps bytes in a zlib stream so a case can pass the zlib layer and fail at a later one.
plist::Data deflated(const plist::Data& bytes) {
    return *compression::zlibDeflate(bytes);
}

TEST(CatalogueFileTest, PackedCatalogueUnpacksToTheSameDictionary) {
    plist::Dictionary catalogue = test::smallCatalogue();
    plist::Dictionary file = test::catalogueFile(catalogue, 42);
    EXPECT_EQ(versionOfCatalogueFile(file), 42);
    ASSERT_NE(file.data("Support"), nullptr);
    // 0x78 is the first header byte of a zlib stream using deflate with a 32 KiB window.
    EXPECT_EQ(file.data("Support")->at(0), 0x78) << "the payload is a zlib stream";
    Result<plist::Dictionary> unpacked = unpackCatalogue(file);
    ASSERT_TRUE(unpacked) << unpacked.error();
    EXPECT_EQ(*unpacked, catalogue);
}

TEST(CatalogueFileTest, VersionIsTheIntegerValueOfVersionAndZeroWhenMissing) {
    // A missing version reads as 0, a negative number is kept as it is, and a string holding
    // digits is read as its integer.
    EXPECT_EQ(versionOfCatalogueFile({}), 0);
    EXPECT_EQ(versionOfCatalogueFile({{"version", 7}}), 7);
    EXPECT_EQ(versionOfCatalogueFile({{"version", -3}}), -3);
    EXPECT_EQ(versionOfCatalogueFile({{"version", "12"}}), 12);
}

TEST(CatalogueFileTest, PayloadsThatDoNotUnpackToADictionaryAreErrors) {
    Result<plist::Data> arrayArchive = plist::archive(plist::Array{"a", "b"});
    ASSERT_TRUE(arrayArchive);
    Result<plist::Data> dictionaryArchive = plist::archive(test::smallCatalogue());
    ASSERT_TRUE(dictionaryArchive);
    // Each case pairs a file with a piece of the expected error: an archive stored without
    // deflating fails at zlib, deflated bytes that are not an archive fail at the keyed archive,
    // and an archive of an array fails only after it is unpacked.
    const std::pair<plist::Dictionary, std::string> cases[] = {
        {{{"version", 1}}, "no \"Support\""},
        {{{"Support", "text"}}, "not data"},
        {{{"Support", plist::Data{}}}, "keyed archive"},
        {{{"Support", *dictionaryArchive}}, "zlib"},
        {{{"Support", deflated({'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'r', 'c', 'h'})}},
         "keyed archive"},
        {{{"Support", deflated(*arrayArchive)}}, "does not hold a dictionary"},
    };
    for (const auto& [file, reason] : cases) {
        Result<plist::Dictionary> unpacked = unpackCatalogue(file);
        ASSERT_FALSE(unpacked) << reason;
        EXPECT_NE(unpacked.error().find(reason), std::string::npos) << unpacked.error();
    }
}

TEST(CatalogueFileTest, LoadReadsTheFileAndSaysWhyItCannot) {
    test::TemporaryFolder folder;
    test::writePlist(folder / "good.plist", test::catalogueFile(test::smallCatalogue(), 3));
    Result<plist::Dictionary> loaded = catalogue::loadCatalogue(folder / "good.plist");
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(*loaded, test::smallCatalogue());
    // A missing file gives an error, not an empty catalogue.
    EXPECT_FALSE(catalogue::loadCatalogue(folder / "missing.plist"));
}

// Each test gets a fresh temporary source folder; writeEntry writes an entry to
// <section>/<name>.plist, and entryOf copies a complete entry out of the small catalogue.
struct CatalogueSourceTest : ::testing::Test {
    test::TemporaryFolder source;
    void writeEntry(const std::string& section, const std::string& name,
                    const plist::Dictionary& entry) {
        test::writePlist(source / section / (name + ".plist"), entry);
    }
    static plist::Dictionary entryOf(const char* section, const char* name) {
        return *test::smallCatalogue().dict(section)->dict(name);
    }
};

TEST_F(CatalogueSourceTest, EntriesAreNamedAfterTheirFilesAndKeptInMenuOrder) {
    plist::Dictionary desktop = entryOf("Desktops", "Desktop entry");
    plist::Dictionary laptop = entryOf("Laptops", "Laptop entry");
    writeEntry("Desktops", "Realtek ALC892", desktop);
    writeEntry("Desktops", "realtek ALC1150 (desktop)", desktop);
    writeEntry("Laptops", "Conexant CX20588", laptop);
    // A folder whose name ends in .plist and a file without that extension are both passed over,
    // so Laptops ends with only the Conexant entry.
    std::filesystem::create_directories(source / "Laptops/notes.plist");
    test::writePlist(source / "Laptops/README.txt", plist::Dictionary{});

    Result<plist::Dictionary> catalogue = catalogue::readCatalogueSource(source.path());
    ASSERT_TRUE(catalogue) << catalogue.error();
    // The order ignores case: byte order would put "Realtek ALC892" first since 'R' sorts before
    // 'r', but ignoring case the '1' of ALC1150 comes before the '8' of ALC892.
    EXPECT_EQ(catalogue->dict("Desktops")->keys(),
              (std::vector<std::string>{"realtek ALC1150 (desktop)", "Realtek ALC892"}));
    EXPECT_EQ(catalogue->dict("Laptops")->keys(), std::vector<std::string>{"Conexant CX20588"});
    EXPECT_EQ(*catalogue->dict("Laptops")->dict("Conexant CX20588"), laptop);
}

TEST_F(CatalogueSourceTest, AMissingSectionIsEmptyButEntriesMustBeComplete) {
    plist::Dictionary laptop = entryOf("Laptops", "Laptop entry");
    writeEntry("Laptops", "Laptop", laptop);
    Result<plist::Dictionary> onlyLaptops = catalogue::readCatalogueSource(source.path());
    ASSERT_TRUE(onlyLaptops) << onlyLaptops.error();
    // A section with no folder is still present, as an empty dictionary.
    EXPECT_TRUE(onlyLaptops->dict("Desktops")->empty());

    // The same entry that was read in Laptops is refused in Desktops, which asks for keys it
    // lacks, and the error fails the whole read.
    writeEntry("Desktops", "Laptop entry in the desktops", laptop);
    Result<plist::Dictionary> incomplete = catalogue::readCatalogueSource(source.path());
    ASSERT_FALSE(incomplete);
    EXPECT_NE(incomplete.error().find("Laptop entry in the desktops.plist: it has no \"Layout5\""),
              std::string::npos)
        << incomplete.error();
}

TEST_F(CatalogueSourceTest, RefusesUnknownCodecsBrokenFilesAndEmptyFolders) {
    // With no entry in any section the read fails, although one missing section on its own is
    // allowed.
    EXPECT_FALSE(catalogue::readCatalogueSource(source.path()));

    plist::Dictionary laptop = entryOf("Laptops", "Laptop entry");
    laptop.set("codecs_map", "Realtek ALC999");
    writeEntry("Laptops", "Unknown", laptop);
    Result<plist::Dictionary> unknown = catalogue::readCatalogueSource(source.path());
    ASSERT_FALSE(unknown);
    EXPECT_NE(unknown.error().find("not a name of the supported codec table"), std::string::npos);

    std::filesystem::remove(source / "Laptops/Unknown.plist");
    // A file whose top level is an array rather than a dictionary also fails the read.
    test::writePlist(source / "Laptops/Array.plist", plist::Array{});
    EXPECT_FALSE(catalogue::readCatalogueSource(source.path()));
}

}  // namespace
