#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "AlcTreeFixture.h"
#include "applealc/LayoutIds.h"
#include "applealc/Overlay.h"
#include "applealc/TreeReader.h"
#include "codec/ConfigVerbs.h"
#include "codec/ResourceReader.h"
#include "entries/AppleAlcFit.h"
#include "plist/Codec.h"
#include "support/FolderContents.h"
#include "support/TemporaryFolder.h"

// A board's own layout as an overlay of AppleALC's tree: the files it adds or changes, every
// entry of the tree kept, every id in agreement, and a layout that fits once laid over the tree.
namespace qv::applealc {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const plist::Array& hdaConfigDefault(const plist::Dictionary& info) {
    return *codec::hdaConfigDefaultOf(info)->array();
}

struct Overlay : ::testing::Test {
    qv::test::TemporaryFolder folder;
    fs::path resources = folder / "AppleALC/Resources";
    Tree tree;

    void SetUp() override {
        test::writeTree(resources);
        tree = *readTree(resources);
    }
};

TEST_F(Overlay, TakesTheFirstFreeIdFromElevenAndRefusesOthers) {
    const std::uint32_t alc887 = 0x10ec0887;
    EXPECT_EQ(firstFreeLayout(tree, alc887), 11);
    EXPECT_EQ(firstFreeLayout(tree, 0x10ec0269), 11);
    EXPECT_FALSE(layoutIdRefusal(tree, alc887, 11));
    EXPECT_FALSE(layoutIdRefusal(tree, alc887, 17));
    EXPECT_EQ(layoutIdRefusal(tree, alc887, 5),
              "layout 5 is below 11: ids 1 to 10 are kept for AppleALC's oldest shared layouts");
    EXPECT_EQ(layoutIdRefusal(tree, alc887, 12),
              "layout 12 is taken for this codec (ALC887/Info.plist: Files → Layouts); the first "
              "free one is 11");
    // An id that only PinConfigs uses is taken too.
    EXPECT_TRUE(layoutIdRefusal(tree, 0x10ec0888, 14));
}

TEST_F(Overlay, KeepsEveryEntryOfTheTreeAndAddsOneLayoutWhoseIdsAgree) {
    const std::map<fs::path, std::string> before = qv::test::folderContents(resources);
    const fs::path out = folder / "out/overlay";
    const codec::Codec board = test::boardA();
    auto written = writeOverlay(tree, board, 11, out);
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(qv::test::folderContents(resources), before) << "the tree is never written";
    EXPECT_EQ(qv::test::folderContents(out).size(), 5u);
    EXPECT_TRUE(fs::exists(out / "ALC887/layout11.xml"));
    EXPECT_TRUE(fs::exists(out / "ALC887/Platforms11.xml"));
    EXPECT_TRUE(fs::exists(out / "README.txt"));

    // The folder's Info.plist: the tree's, with one Layouts and one Platforms entry more.
    const plist::Dictionary oldInfo = *readTreeFile(resources / "ALC887/Info.plist");
    const plist::Dictionary newInfo = *readTreeFile(out / "ALC887/Info.plist");
    for (const char* key : {"Layouts", "Platforms"}) {
        SCOPED_TRACE(key);
        plist::Array expected = *oldInfo.dict("Files")->array(key);
        const plist::Array& got = *newInfo.dict("Files")->array(key);
        ASSERT_EQ(got.size(), expected.size() + 1);
        expected.push_back(got.back());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(got.back().dict()->find("Id")->integerValue(), 11);
    }
    plist::Dictionary infoWithoutFiles = newInfo;
    plist::Dictionary oldWithoutFiles = oldInfo;
    infoWithoutFiles.erase("Files");
    oldWithoutFiles.erase("Files");
    EXPECT_EQ(infoWithoutFiles, oldWithoutFiles);

    // PinConfigs: every entry in its place, the new one after the codec's last.
    const plist::Dictionary oldPins = *readTreeFile(resources / kPinConfigsInfo);
    const plist::Dictionary newPins = *readTreeFile(out / kPinConfigsInfo);
    plist::Array expected = hdaConfigDefault(oldPins);
    const plist::Array& got = hdaConfigDefault(newPins);
    ASSERT_EQ(got.size(), expected.size() + 1);
    // The codec's entries come first in the fixture: ALC887's nine (one under 0x10ec0888 among
    // them), then ALC887-VD's.
    expected.insert(expected.begin() + 10, got[10]);
    EXPECT_EQ(got, expected);
    const plist::Dictionary& entry = *got[10].dict();
    EXPECT_EQ(entry.find("CodecID")->integerValue(), 0x10ec0887);
    EXPECT_EQ(entry.find("LayoutID")->integerValue(), 11);

    // The layout and its path map say 11, and the layout names the codec.
    const plist::Dictionary layout = *readTreeFile(out / "ALC887/layout11.xml");
    EXPECT_FALSE(fileText(out / "ALC887/layout11.xml").starts_with("<?xml")) << "a bare dictionary";
    const codec::LayoutResource read = *codec::layoutFrom(layout);
    EXPECT_EQ(read.layoutId, 11);
    ASSERT_EQ(read.references.size(), 1u);
    EXPECT_EQ(read.references[0].pathMapId, 11);
    EXPECT_EQ(read.references[0].codecIds, std::vector<std::int64_t>{0x10ec0887});
    const codec::PlatformResource platform =
        *codec::platformFrom(*readTreeFile(out / "ALC887/Platforms11.xml"));
    ASSERT_EQ(platform.pathMaps.size(), 1u);
    EXPECT_EQ(platform.pathMaps[0].id, 11);
}

// Laid over a copy of the tree, the new layout is found and fits the board, routing every wired
// pin; at another address its verbs carry the board's address.
TEST_F(Overlay, LaidOverTheTreeTheNewLayoutFitsTheBoard) {
    for (unsigned address : {0u, 2u}) {
        SCOPED_TRACE(address);
        codec::Codec board = test::boardA();
        board.address = address;
        const fs::path out = folder / ("overlay" + std::to_string(address));
        ASSERT_TRUE(writeOverlay(tree, board, 11, out).ok());
        const std::string readme = fileText(out / "README.txt");
        for (const char* step :
             {"rsync -a --exclude README.txt ./ ", "xcodebuild -configuration Release", "alcid=11",
              "layout-id as data <0B000000>"}) {
            EXPECT_NE(readme.find(step), std::string::npos) << step;
        }
        EXPECT_EQ(readme.find("unconfirmed") != std::string::npos, address != 0);
        const fs::path copy = folder / ("copy" + std::to_string(address));
        fs::copy(resources, copy, fs::copy_options::recursive);
        fs::remove(out / "README.txt");
        fs::copy(out, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        Result<Tree> laid = readTree(copy);
        ASSERT_TRUE(laid.ok()) << laid.error();
        EXPECT_TRUE(laid->problems.empty());
        const std::vector<entries::EntryFit> fits = entries::fitAppleAlc(*laid, board);
        ASSERT_EQ(fits.size(), 1u);
        const auto fit = std::ranges::find(fits[0].layouts, 11, &entries::LayoutFit::layout);
        ASSERT_NE(fit, fits[0].layouts.end());
        EXPECT_TRUE(fit->fits()) << codec::reportLines(fit->report).front();
        EXPECT_EQ(fit->routedPins, fit->wiredPins);
        const auto pins = std::ranges::find(laid->pinConfigs, 11, [](const PinConfig& config) {
            return config.entry.layoutId.value_or(0);
        });
        ASSERT_NE(pins, laid->pinConfigs.end());
        EXPECT_EQ(codec::verbAt(pins->entry.configData, 0).address, address);
    }
}

// Where the tree has no folder for the codec, a new one gets an Info.plist whose vendor is from
// Vendors.plist; a vendor the tree does not know is refused.
TEST_F(Overlay, ANewFolderTakesItsVendorFromTheTree) {
    codec::Codec board = test::boardA();
    board.vendorId = 0x10ec0892;
    auto written = writeOverlay(tree, board, 11, folder / "new");
    ASSERT_TRUE(written.ok()) << written.error();
    const fs::path info = written->at(2);
    EXPECT_EQ(info.filename(), "Info.plist");
    const plist::Dictionary read = *readTreeFile(info);
    EXPECT_EQ(*read.string("Vendor"), "Realtek");
    EXPECT_EQ(read.find("CodecID")->integerValue(), 0x0892);
    EXPECT_FALSE(read.contains("Revisions"));
    EXPECT_EQ(read.dict("Files")->array("Layouts")->size(), 1u);

    board.vendorId = 0x13f60111;
    auto refused = writeOverlay(tree, board, 11, folder / "unknown");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(),
              "Vendors.plist has no vendor with ID 0x13f6: add the codec's vendor there, by the "
              "name AppleALC uses for it");
    EXPECT_FALSE(fs::exists(folder / "unknown"));
}

TEST_F(Overlay, RefusesAPlaceInsideTheTreeOrOneInUse) {
    EXPECT_TRUE(overlayPlaceRefusal(tree, resources / "ALC887/out"));
    EXPECT_TRUE(overlayPlaceRefusal(tree, resources));
    EXPECT_FALSE(overlayPlaceRefusal(tree, folder / "AppleALC/overlay"));
    fs::create_directories(folder / "empty");
    EXPECT_FALSE(overlayPlaceRefusal(tree, folder / "empty"));
    std::ofstream(folder / "empty/file") << "x";
    EXPECT_EQ(overlayPlaceRefusal(tree, folder / "empty"),
              (folder / "empty").string() + " is there already: choose a new or empty folder");
}

}  // namespace
}  // namespace qv::applealc
