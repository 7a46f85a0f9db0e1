#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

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
    const plist::Dictionary oldInfo =
        *codec::readResourceDictionary(resources / "ALC887/Info.plist");
    const plist::Dictionary newInfo = *codec::readResourceDictionary(out / "ALC887/Info.plist");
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
    const plist::Dictionary oldPins = *codec::readResourceDictionary(resources / kPinConfigsInfo);
    const plist::Dictionary newPins = *codec::readResourceDictionary(out / kPinConfigsInfo);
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
    const plist::Dictionary layout = *codec::readResourceDictionary(out / "ALC887/layout11.xml");
    EXPECT_FALSE(fileText(out / "ALC887/layout11.xml").starts_with("<?xml")) << "a bare dictionary";
    const codec::LayoutResource read = *codec::layoutFrom(layout);
    EXPECT_EQ(read.layoutId, 11);
    ASSERT_EQ(read.references.size(), 1u);
    EXPECT_EQ(read.references[0].pathMapId, 11);
    EXPECT_EQ(read.references[0].codecIds, std::vector<std::int64_t>{0x10ec0887});
    const codec::PlatformResource platform =
        *codec::platformFrom(*codec::readResourceDictionary(out / "ALC887/Platforms11.xml"));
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
    const plist::Dictionary read = *codec::readResourceDictionary(info);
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

// The text in another layout than our writer's: two spaces a level and <data> on one line, with
// carriage returns and line feeds where `crlf`.
std::string restyled(const std::string& text, bool crlf) {
    const std::string end = crlf ? "\r\n" : "\n";
    std::string out;
    std::istringstream lines(text);
    bool inData = false;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t tabs = std::min(line.find_first_not_of('\t'), line.size());
        const std::string content = line.substr(tabs);
        if (!inData) {
            out += std::string(2 * tabs, ' ');
        }
        out += content;
        inData = content == "<data>" || (inData && content != "</data>");
        if (!inData) {
            out += end;
        }
    }
    return out;
}

// The lines `after` adds to `before`, when every line of `before` is in `after` in its order:
// what a line comparison shows, nothing removed.
std::optional<std::vector<std::string>> addedLines(const std::string& before,
                                                   const std::string& after) {
    std::istringstream old(before);
    std::istringstream now(after);
    std::string expected;
    bool more = static_cast<bool>(std::getline(old, expected));
    std::vector<std::string> added;
    for (std::string line; std::getline(now, line);) {
        if (more && line == expected) {
            more = static_cast<bool>(std::getline(old, expected));
        } else {
            added.push_back(line);
        }
    }
    return more ? std::nullopt : std::optional(added);
}

// The tree's files written in another layout than ours keep their text: the overlay's copies
// differ from them only by added lines, laid out as the file lays out its own.
TEST_F(Overlay, TheTreesFilesKeepTheirTextAndGainOnlyLines) {
    const fs::path info = resources / "ALC887/Info.plist";
    const fs::path pins = resources / kPinConfigsInfo;
    for (const auto& [path, crlf] : {std::pair{info, false}, {pins, true}}) {
        const std::string text = restyled(fileText(path), crlf);
        std::ofstream(path, std::ios::binary) << text;
    }
    ASSERT_EQ(fileText(pins).find('\t'), std::string::npos);
    ASSERT_NE(fileText(pins).find("<data>"), std::string::npos);
    tree = *readTree(resources);
    ASSERT_TRUE(tree.problems.empty());
    const fs::path out = folder / "overlay";
    auto written = writeOverlay(tree, test::boardA(), 11, out);
    ASSERT_TRUE(written.ok()) << written.error();

    const auto infoAdded = addedLines(fileText(info), fileText(out / "ALC887/Info.plist"));
    ASSERT_TRUE(infoAdded);
    const std::vector<std::string> entry{
        "      <dict>",
        "        <key>Comment</key>",
        "        <string>This board's own layout, made by Quorvane</string>",
        "        <key>Id</key>",
        "        <integer>11</integer>",
        "        <key>Path</key>",
    };
    ASSERT_EQ(infoAdded->size(), 16u);
    for (std::size_t at : {0u, 8u}) {
        EXPECT_EQ(std::vector(infoAdded->begin() + at, infoAdded->begin() + at + 6), entry);
    }
    EXPECT_EQ(infoAdded->at(6), "        <string>layout11.xml.zlib</string>");
    EXPECT_EQ(infoAdded->at(14), "        <string>Platforms11.xml.zlib</string>");

    const auto pinsAdded = addedLines(fileText(pins), fileText(out / kPinConfigsInfo));
    ASSERT_TRUE(pinsAdded);
    ASSERT_FALSE(pinsAdded->empty());
    for (const std::string& line : *pinsAdded) {
        EXPECT_TRUE(line.ends_with("\r")) << line;
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
    }
    EXPECT_NE(fileText(out / kPinConfigsInfo)
                  .find("\r\n        <dict>\r\n"
                        "          <key>AFGLowPowerState</key>\r\n"
                        "          <data>AwAAAA==</data>\r\n"
                        "          <key>Codec</key>\r\n"
                        "          <string>Realtek ALC887</string>\r\n"),
              std::string::npos);
    EXPECT_EQ(hdaConfigDefault(*codec::readResourceDictionary(out / kPinConfigsInfo)).size(),
              hdaConfigDefault(*codec::readResourceDictionary(pins)).size() + 1);
}

// Invented patch lists: a fix every folder carries and the folder's own codec ID put in place of
// a made-up one.
plist::Dictionary patch(plist::Data find, plist::Data replace) {
    return {{"Count", 1},
            {"Find", std::move(find)},
            {"Name", "AppleHDA"},
            {"Replace", std::move(replace)}};
}
plist::Data littleEndian(std::uint32_t id) {
    return {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
            static_cast<std::uint8_t>(id >> 16), static_cast<std::uint8_t>(id >> 24)};
}
plist::Array sharedList(std::uint32_t id) {
    return {patch({1, 2, 3, 4}, {5, 6, 7, 8}), patch({0xAA, 0xBB, 0xCC, 0xDD}, littleEndian(id)),
            patch({0x11, 0x22, 0x33, 0x44}, {0, 0, 0, 0})};
}
plist::Array ownList(std::uint32_t id) {
    return {patch({1, 2, 3, 4}, {5, 6, 7, 8}), patch({0xEE, 0xEE, 0xEE, 0xEE}, littleEndian(id))};
}

// A folder the tree lacks takes its Patches from the tree: the folder of its codec (another
// revision's), else the list most of its vendor's folders carry, else the list most folders
// carry; written for the new codec, and named in README.txt as untested. Its name is the model,
// its CodecName and PinConfigs entry the codec's real name.
TEST_F(Overlay, ANewFolderTakesThePatchesOfItsKinAndTheCodecsRealName) {
    std::vector<sample::AlcCodec> codecs = test::treeCodecs();
    codecs[2].revisions = {0x100100};
    codecs.push_back({"CX20590", "Conexant", 0x506e, {}, {}, false});
    codecs.push_back({"CX20751_2", "Conexant", 0x510f, {}, {}, false});
    const fs::path patched = folder / "patched/Resources";
    ASSERT_TRUE(sample::writeAlcTree(patched, codecs).ok());
    for (const auto& [name, patches] : {std::pair{"ALC887", sharedList(0x10ec0887)},
                                        {"ALC887-VD", sharedList(0x10ec0887)},
                                        {"ALC269", ownList(0x10ec0269)},
                                        {"CX20590", ownList(0x14f1506e)},
                                        {"CX20751_2", ownList(0x14f1510f)}}) {
        plist::Dictionary info = *plist::readDictionary(patched / name / "Info.plist");
        info.set("Patches", patches);
        ASSERT_TRUE(plist::writeFile(patched / name / "Info.plist", info).ok());
    }
    tree = *readTree(patched);

    codec::Codec alc892 = test::boardA();
    alc892.vendorId = 0x10ec0892;
    codec::Codec idt = test::boardA();
    idt.vendorId = 0x111d7605;
    idt.name = "Generic 111d ID 7605";
    const struct {
        codec::Codec board;
        const char* folder;
        const char* name;
        plist::Array patches;
        const char* readme;
    } cases[] = {
        {alc892, "ALC892", "Realtek ALC892", sharedList(0x10ec0892),
         "the 3 entries of ALC887/Info.plist in your tree (2 of the 3 Realtek folders carry the "
         "same), with ALC887's codec ID 0x10ec0887 written as this codec's 0x10ec0892"},
        {codec::test::smallCodec(), "ALC269_100004", "Realtek ALC269", ownList(0x10ec0269),
         "the 2 entries of ALC269/Info.plist in your tree (1 of the 1 folders for codec "
         "0x10ec0269 carry the same)"},
        {idt, "92HD81B1X", "IDT 92HD81B1X", ownList(0x111d7605),
         "the 2 entries of ALC269/Info.plist in your tree (3 of the 5 folders of the tree carry "
         "the same)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const fs::path out = folder / c.folder;
        auto written = writeOverlay(tree, c.board, 11, out);
        ASSERT_TRUE(written.ok()) << written.error();
        const plist::Dictionary info =
            *codec::readResourceDictionary(out / c.folder / "Info.plist");
        EXPECT_EQ(*info.string("CodecName"), c.name);
        ASSERT_TRUE(info.array("Patches"));
        EXPECT_EQ(*info.array("Patches"), c.patches);
        const plist::Dictionary pinConfigs = *codec::readResourceDictionary(out / kPinConfigsInfo);
        const plist::Array& pins = hdaConfigDefault(pinConfigs);
        const auto entry = std::ranges::find_if(pins, [&](const plist::Value& value) {
            return value.dict()->find("CodecID")->integerValue() == c.board.vendorId &&
                   value.dict()->find("LayoutID")->integerValue() == 11;
        });
        ASSERT_NE(entry, pins.end());
        EXPECT_EQ(*entry->dict()->string("Codec"), c.name);
        const std::string readme = fileText(out / "README.txt");
        EXPECT_NE(readme.find(c.readme), std::string::npos) << readme;
        EXPECT_NE(readme.find("They are untested on this codec"), std::string::npos);
    }

    // A tree whose folders carry no Patches: README.txt says the new folder has none.
    auto bare = writeOverlay(*readTree(resources), alc892, 11, folder / "bare");
    ASSERT_TRUE(bare.ok()) << bare.error();
    EXPECT_FALSE(
        codec::readResourceDictionary(folder / "bare/ALC892/Info.plist")->contains("Patches"));
    EXPECT_NE(fileText(folder / "bare/README.txt").find("no folder of your tree carries Patches"),
              std::string::npos);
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
