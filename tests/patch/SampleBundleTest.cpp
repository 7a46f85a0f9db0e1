/*
 * Tests the sample bundle generator. makeExecutable fills an executable with seeded filler and
 * plants each codec id of the version's range list at aligned offsets, plus one decoy copy at an
 * odd hex-digit offset. writeBundle writes that executable together with Info.plist, the layout
 * and Platforms resources, the hardware-config plug-in and one link. A CodecIdPlacement counts its
 * offset in hex digits, two per byte, so an even digitOffset divided by two is a byte offset.
 * findCodecIds must report exactly the planted and decoy places, so the filler may hold no stray
 * copy.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "patch/Compression.h"
#include "platform/Files.h"
#include "plist/Bundle.h"
#include "plist/Codec.h"
#include "samplebundle/SampleBundle.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using qv::sample::BundleOptions;
using qv::sample::CodecIdPlacement;

// The top byte is widened to uint32 before being shifted by 24, because the lower bytes are
// promoted to int, whose range the highest byte shifted by 24 could exceed.
std::uint32_t littleEndianAt(const qv::plist::Data& bytes, std::size_t offset) {
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// 16 KiB and six layouts keep each generated bundle small.
BundleOptions smallOptions(const std::string& shortVersion) {
    BundleOptions options;
    options.shortVersion = shortVersion;
    options.executableSize = 16 * 1024;
    options.layoutCount = 6;
    return options;
}

// Every file of a tree by its path inside the tree: its bytes, or "-> target" for a link.
std::map<std::string, std::string> treeContents(const fs::path& root) {
    std::map<std::string, std::string> contents;
    // By default the iterator does not descend through directory links, so English.lproj is
    // recorded once as "-> en.lproj", and folders get no entry.
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(item.path(), root).string();
        if (item.is_symlink()) {
            contents[relative] = "-> " + fs::read_symlink(item.path()).string();
        } else if (item.is_regular_file()) {
            const auto bytes = qv::files::readBytes(item.path());
            contents[relative] = std::string(bytes->begin(), bytes->end());
        }
    }
    return contents;
}

// Any failure is recorded by an EXPECT and returns an empty dictionary.
qv::plist::Dictionary readResource(const fs::path& path, bool compressed) {
    auto bytes = qv::files::readBytes(path);
    EXPECT_TRUE(bytes.ok()) << path;
    if (!bytes) {
        return {};
    }
    if (compressed) {
        auto inflated = qv::compression::zlibInflate(*bytes);
        EXPECT_TRUE(inflated.has_value()) << path;
        *bytes = inflated.value_or(qv::plist::Data{});
    }
    auto value = qv::plist::parse(*bytes);
    EXPECT_TRUE(value.ok() && value->dict()) << path;
    return value && value->dict() ? *value->dict() : qv::plist::Dictionary{};
}

// listLength is the number of ids in the version's range list, and expected is how many aligned
// copies of each id are planted.
struct VersionCase {
    const char* shortVersion;
    std::size_t listLength;
    int expected;
};

class PlantedCodecIds : public ::testing::TestWithParam<VersionCase> {};

// For three seeds, each id is planted the expected number of times and appears once among the
// decoys. Each planted place has an even digit offset where the little-endian word equals the id,
// and each decoy has an odd one.
TEST_P(PlantedCodecIds, EveryIdOfTheListIsPlantedExpectedTimesAlignedAndOnceAtAnOddOffset) {
    const VersionCase& c = GetParam();
    const auto ids = qv::sample::rangeListIds(c.shortVersion);
    ASSERT_EQ(ids.size(), c.listLength);
    for (std::uint32_t seed : {1u, 2u, 77u}) {
        BundleOptions options = smallOptions(c.shortVersion);
        options.seed = seed;
        auto executable = qv::sample::makeExecutable(options);
        ASSERT_TRUE(executable.ok()) << executable.error();
        EXPECT_EQ(executable->bytes.size(), options.executableSize);

        for (std::uint32_t id : ids) {
            auto isId = [id](const CodecIdPlacement& p) { return p.codecId == id; };
            EXPECT_EQ(std::count_if(executable->planted.begin(), executable->planted.end(), isId),
                      c.expected);
            EXPECT_EQ(std::count_if(executable->decoys.begin(), executable->decoys.end(), isId), 1);
        }
        for (const CodecIdPlacement& planted : executable->planted) {
            ASSERT_EQ(planted.digitOffset % 2, 0u);
            EXPECT_EQ(littleEndianAt(executable->bytes, planted.digitOffset / 2), planted.codecId);
        }
        for (const CodecIdPlacement& decoy : executable->decoys) {
            EXPECT_EQ(decoy.digitOffset % 2, 1u);
        }

        // The filler holds no other copy, aligned or not.
        std::vector<CodecIdPlacement> placed = executable->planted;
        placed.insert(placed.end(), executable->decoys.begin(), executable->decoys.end());
        std::sort(placed.begin(), placed.end(),
                  [](const auto& a, const auto& b) { return a.digitOffset < b.digitOffset; });
        EXPECT_EQ(qv::sample::findCodecIds(executable->bytes, ids), placed) << "seed " << seed;
    }
}

// 2.2.5 and 2.1.7 expect four aligned copies of each id, and the other versions expect two.
INSTANTIATE_TEST_SUITE_P(Versions, PlantedCodecIds,
                         ::testing::Values(VersionCase{"282.54", 16, 2},
                                           VersionCase{"274.12", 19, 2},
                                           VersionCase{"2.5.3", 20, 2}, VersionCase{"2.4.1", 18, 2},
                                           VersionCase{"2.2.5", 18, 4},
                                           VersionCase{"2.1.7", 24, 4}));

TEST(SampleExecutable, DecoysShowTheLittleEndianDigitsStraddlingBytes) {
    // 10ec0885 is stored as 85 08 ec 10; its decoy reads "8508ec10" from an odd digit.
    auto executable = qv::sample::makeExecutable(smallOptions("2.4.1"));
    ASSERT_TRUE(executable.ok());
    auto decoy = std::find_if(executable->decoys.begin(), executable->decoys.end(),
                              [](const auto& p) { return p.codecId == 0x10ec0885; });
    ASSERT_NE(decoy, executable->decoys.end());
    // At an odd offset the first digit, 8, is the byte's low nibble. The bytes 50 8e c1 carry 5 0
    // 8 e c 1, and the next byte's high nibble supplies the final 0.
    const std::size_t byte = decoy->digitOffset / 2;
    const auto& b = executable->bytes;
    EXPECT_EQ(b[byte] & 0x0f, 0x8);
    EXPECT_EQ(b[byte + 1], 0x50);
    EXPECT_EQ(b[byte + 2], 0x8e);
    EXPECT_EQ(b[byte + 3], 0xc1);
    EXPECT_EQ(b[byte + 4] >> 4, 0x0);
}

// 270.1 has an empty range list and gets filler only, while a 512-byte executable for 2.1.7 is
// refused with an error naming that size.
TEST(SampleExecutable, UnknownVersionsGetFillerOnlyAndTooSmallExecutablesAreRefused) {
    auto unknown = qv::sample::makeExecutable(smallOptions("270.1"));
    ASSERT_TRUE(unknown.ok());
    EXPECT_TRUE(unknown->planted.empty());
    EXPECT_TRUE(unknown->decoys.empty());

    BundleOptions tiny = smallOptions("2.1.7");
    tiny.executableSize = 512;
    auto refused = qv::sample::makeExecutable(tiny);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("512 bytes"), std::string::npos) << refused.error();
}

// Sixteen aligned little-endian copies fill bytes 0 to 63. Only the aligned copy at digit 16,
// which is byte 8, and the shifted one at digit 97 may survive the repair.
TEST(SampleExecutable, StrayCopiesInTheFillerAreRepairedAndKeptOnesAreNot) {
    const std::uint32_t id = 0x10ec0885;
    qv::plist::Data bytes;
    for (int i = 0; i < 16; ++i) {
        bytes.insert(bytes.end(), {0x85, 0x08, 0xec, 0x10});
    }
    bytes.push_back(0x00);
    const std::vector<CodecIdPlacement> kept{{id, 16}, {id, 97}};
    bytes[48] = 0x08;  // digits 97..104 read "8508ec10" once these bytes are shifted by a digit
    bytes[49] = 0x50;
    bytes[50] = 0x8e;
    bytes[51] = 0xc1;
    bytes[52] = 0x00;
    const qv::plist::Data before = bytes;

    ASSERT_TRUE(qv::sample::removeStrayCodecIds(bytes, {id}, kept, 5).ok());
    EXPECT_EQ(qv::sample::findCodecIds(bytes, {id}), kept);
    // Bytes 8 to 11 hold the kept aligned copy and must come through unchanged.
    EXPECT_TRUE(std::equal(bytes.begin() + 8, bytes.begin() + 12, before.begin() + 8));
}

// Identical options give identical trees, links included, and a different seed gives a different
// executable.
TEST(SampleBundle, SameSeedSameBundleOtherSeedOtherExecutable) {
    qv::test::TemporaryFolder folder;
    BundleOptions options = smallOptions("2.4.1");
    ASSERT_TRUE(qv::sample::writeBundle(folder / "a/AppleHDA.kext", options).ok());
    ASSERT_TRUE(qv::sample::writeBundle(folder / "b/AppleHDA.kext", options).ok());
    options.seed = 2;
    ASSERT_TRUE(qv::sample::writeBundle(folder / "c/AppleHDA.kext", options).ok());

    const auto a = treeContents(folder / "a/AppleHDA.kext");
    EXPECT_EQ(a, treeContents(folder / "b/AppleHDA.kext"));
    const auto c = treeContents(folder / "c/AppleHDA.kext");
    EXPECT_NE(a.at("Contents/MacOS/AppleHDA"), c.at("Contents/MacOS/AppleHDA"));

    auto made = qv::sample::makeExecutable(smallOptions("2.4.1"));
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(a.at("Contents/MacOS/AppleHDA"), std::string(made->bytes.begin(), made->bytes.end()))
        << "makeExecutable gives the bytes the bundle holds";

    // The path already holds a bundle, so the write fails even though the seed now differs.
    EXPECT_FALSE(qv::sample::writeBundle(folder / "a/AppleHDA.kext", options).ok())
        << "an existing bundle is never overwritten";
}

TEST(SampleBundle, HoldsTheDriverInfoTheHardwareConfigPlugInAndOneRelativeLink) {
    qv::test::TemporaryFolder folder;
    BundleOptions options = smallOptions("274.12");
    options.bundleVersion = "274.12.1";
    const fs::path bundle = folder / "AppleHDA.kext";
    ASSERT_TRUE(qv::sample::writeBundle(bundle, options).ok());

    const auto info = qv::plist::readDictionary(bundle / "Contents/Info.plist");
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(*info->string("CFBundleShortVersionString"), "274.12");
    EXPECT_EQ(*info->string("CFBundleVersion"), "274.12.1");
    EXPECT_EQ(*info->string("CFBundleExecutable"), "AppleHDA");
    EXPECT_EQ(*info->string("CFBundleIdentifier"), "com.apple.driver.AppleHDA");
    EXPECT_NE(info->dict("IOKitPersonalities"), nullptr);
    EXPECT_EQ(qv::plist::bundleExecutablePath(bundle), bundle / "Contents/MacOS/AppleHDA");

    const auto config = qv::plist::readDictionary(
        bundle / "Contents/PlugIns/AppleHDAHardwareConfigDriver.kext/Contents/Info.plist");
    ASSERT_TRUE(config.ok());
    const auto* resource = config->dict("IOKitPersonalities")->dict("HDA Hardware Config Resource");
    ASSERT_NE(resource, nullptr);
    const auto* defaults = resource->array("HDAConfigDefault");
    ASSERT_NE(defaults, nullptr);
    // The plug-in holds one HDAConfigDefault entry for each layout number of the options.
    ASSERT_EQ(defaults->size(), qv::sample::layoutNumbers(options).size());
    const auto& first = *(*defaults)[0].dict();
    EXPECT_EQ(*first.data("AFGLowPowerState"), (qv::plist::Data{3, 0, 0, 0}));
    EXPECT_EQ(first.data("ConfigData")->size() % 16, 0u) << "four 4-byte verbs per pin";

    int links = 0;
    for (const auto& item : fs::recursive_directory_iterator(bundle)) {
        links += item.is_symlink() ? 1 : 0;
    }
    // English.lproj is the only link, and it is relative, pointing at en.lproj beside it.
    EXPECT_EQ(links, 1);
    const fs::path english = bundle / "Contents/Resources/English.lproj";
    EXPECT_TRUE(fs::is_symlink(english));
    EXPECT_EQ(fs::read_symlink(english), "en.lproj");
    EXPECT_TRUE(fs::exists(english / "InfoPlist.strings"));
}

struct ResourceFormCase {
    const char* shortVersion;
    BundleOptions::Resources resources;
    bool compressed;
};

class ResourceForms : public ::testing::TestWithParam<ResourceFormCase> {};

TEST_P(ResourceForms, LayoutsAndPlatformsAreWrittenInOneForm) {
    const ResourceFormCase& c = GetParam();
    qv::test::TemporaryFolder folder;
    BundleOptions options = smallOptions(c.shortVersion);
    options.resources = c.resources;
    const fs::path resources = folder / "AppleHDA.kext/Contents/Resources";
    ASSERT_TRUE(qv::sample::writeBundle(folder / "AppleHDA.kext", options).ok());
    EXPECT_EQ(qv::sample::compressedResources(options), c.compressed);

    const std::string suffix = c.compressed ? ".xml.zlib" : ".xml";
    const std::string other = c.compressed ? ".xml" : ".xml.zlib";
    const auto layouts = qv::sample::layoutNumbers(options);
    // A layout count of six gives the numbers 1, 2, 3, 5, 7 and 9.
    EXPECT_EQ(layouts, (std::vector<int>{1, 2, 3, 5, 7, 9}));
    for (int layout : layouts) {
        const std::string name = "layout" + std::to_string(layout);
        EXPECT_FALSE(fs::exists(resources / (name + other)));
        const auto plist = readResource(resources / (name + suffix), c.compressed);
        EXPECT_EQ(plist.find("LayoutID")->integerValue(), layout);
        const auto& ref = *(*plist.array("PathMapRef"))[0].dict();
        EXPECT_EQ(ref.find("PathMapID")->integerValue(), layout);
        EXPECT_FALSE(ref.array("CodecID")->empty());
    }
    EXPECT_FALSE(fs::exists(resources / ("Platforms" + other)));
    const auto platforms = readResource(resources / ("Platforms" + suffix), c.compressed);
    EXPECT_NE(platforms.array("CommonPeripheralDSP"), nullptr);
    EXPECT_EQ(platforms.array("PathMaps")->size(), layouts.size());
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ResourceForms,
    ::testing::Values(ResourceFormCase{"2.4.1", BundleOptions::Resources::ByVersion, true},
                      ResourceFormCase{"2.2.5", BundleOptions::Resources::ByVersion, false},
                      ResourceFormCase{"270.1", BundleOptions::Resources::ByVersion, true},
                      ResourceFormCase{"2.4.1", BundleOptions::Resources::Plain, false},
                      ResourceFormCase{"2.1.7", BundleOptions::Resources::Compressed, true}));

// The realistic preset is what makeBundle's 4096-byte, four-layout options scale up from.
TEST(SampleBundle, RealisticOptionsAreAnEightMegabyteExecutableAndAbout150Layouts) {
    const BundleOptions options = qv::sample::realisticOptions();
    EXPECT_EQ(options.executableSize, 8u * 1024 * 1024);
    EXPECT_EQ(qv::sample::layoutNumbers(options).size(), 150u);
}

}  // namespace
