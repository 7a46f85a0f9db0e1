/*
 * Checks that readResourceFile turns a file into exactly one platform, layout or hardware-config
 * resource in a ResourceSet. Each of the three kinds is written as a full property list, as its
 * bare dict element, and as a dict with an XML declaration, each both plain and zlib-deflated.
 * Every form must read back equal to what buildResources produced. The platformFrom and layoutFrom
 * converters accept the shorter shapes some files use. A malformed part is reported with the file
 * name and a path to the bad element. Text that is not a property list, a cut zlib stream, an
 * empty file and a missing file are all refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "codec/ResourceBuilder.h"
#include "codec/ResourcePlists.h"
#include "codec/ResourceReader.h"
#include "codec/SmallCodec.h"
#include "patch/Compression.h"
#include "platform/Files.h"
#include "plist/Codec.h"
#include "support/TemporaryFolder.h"

namespace qv::codec {
namespace {

namespace fs = std::filesystem;

plist::Data bytesOf(std::string_view text) {
    return plist::Data(text.begin(), text.end());
}

std::string xmlOf(const plist::Value& value) {
    const plist::Data bytes = *plist::serialize(value);
    return std::string(bytes.begin(), bytes.end());
}

// The <dict> element alone, as the driver ships many of its resources.
std::string bareDict(const std::string& xml) {
    // Cuts from the first "<dict>" through the end of the last "</dict>"; 7 is the length of that
    // closing tag. For example, with "<dict>" at 40 and "</dict>" at 300, the length is 300 + 7 -
    // 40 = 267, which ends just after the tag. Both tags must be present.
    return xml.substr(xml.find("<dict>"), xml.rfind("</dict>") + 7 - xml.find("<dict>"));
}

TEST(ResourceReader, ReadsEveryFormOfTheThreeKinds) {
    const CodecResources built = buildResources(test::smallCodec(), 3);
    // A platform file needs more than the path maps to be taken as one, so an empty
    // CommonPeripheralDSP array is written beside them.
    const plist::Dictionary platform{{"CommonPeripheralDSP", plist::Array{}},
                                     {"PathMaps", pathMapsPlist(built.platform)}};
    const plist::Array entries{configDefaultPlist(built.configDefault)};
    const struct {
        const char* name;
        plist::Value value;
    } files[] = {
        {"Platforms.xml", platform},
        {"layout3.xml", layoutPlist(built.layout)},
        {"Info.plist", hardwareConfigInfoPlist(entries)},
    };
    // Three files, three text forms and two encodings give 18 separate reads, each in its own
    // folder.
    for (const auto& file : files) {
        const std::string whole = xmlOf(file.value);
        const std::string bare = bareDict(whole);
        const std::string declared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + bare;
        for (const std::string& text : {whole, bare, declared}) {
            for (bool compressed : {false, true}) {
                SCOPED_TRACE(std::string(file.name) + (compressed ? " zlib " : " plain ") +
                             text.substr(0, 20));
                qv::test::TemporaryFolder folder;
                // The compressed copy gets a ".zlib" suffix, so plain and deflated forms are
                // written under different names.
                const fs::path path =
                    folder / (std::string(file.name) + (compressed ? ".zlib" : ""));
                const plist::Data bytes = bytesOf(text);
                ASSERT_TRUE(files::writeBytesAtomically(
                    path, compressed ? *compression::zlibDeflate(bytes) : bytes));
                // A fresh set for each read, so the size check below sees only this file's
                // resource.
                ResourceSet set;
                ASSERT_TRUE(readResourceFile(path, set).ok());
                // The reader decides the kind, so the branch follows whichever list was filled
                // rather than the file name.
                if (!set.platforms.empty()) {
                    EXPECT_EQ(set.platforms[0].resource, built.platform);
                } else if (!set.layouts.empty()) {
                    EXPECT_EQ(set.layouts[0].resource, built.layout);
                } else {
                    ASSERT_EQ(set.hardwareConfigs.size(), 1u);
                    EXPECT_EQ(set.hardwareConfigs[0].resource.entries,
                              std::vector<ConfigDefaultEntry>{built.configDefault});
                }
                // Exactly one resource in total: a file must not be read as two kinds at once.
                EXPECT_EQ(set.platforms.size() + set.layouts.size() + set.hardwareConfigs.size(),
                          1u);
            }
        }
    }
}

// Some files write a device as one chain instead of a list of chains, and a codec as a bare
// integer instead of a list of one.
TEST(ResourceReader, TakesTheShorterShapesFilesUse) {
    // The PathMap nests groups, then devices, then chains; here the device level holds the two
    // nodes directly, making one chain rather than a list of chains.
    const plist::Dictionary node{{"NodeID", 20}};
    auto platform = platformFrom(plist::Dictionary{
        {"PathMaps", plist::Array{plist::Dictionary{
                         {"PathMap", plist::Array{plist::Array{plist::Array{node, node}}}},
                         {"PathMapID", 7}}}}});
    ASSERT_TRUE(platform.ok()) << platform.error();
    ASSERT_EQ(platform->pathMaps[0].groups[0].devices[0].chains.size(), 1u);
    EXPECT_EQ(platform->pathMaps[0].groups[0].devices[0].chains[0].size(), 2u);

    // CodecID given as a single integer must come back as a one-element codecIds list.
    auto layout = layoutFrom(plist::Dictionary{
        {"PathMapRef", plist::Array{plist::Dictionary{{"CodecID", 283904617}, {"PathMapID", 7}}}}});
    ASSERT_TRUE(layout.ok());
    EXPECT_EQ(layout->references[0].codecIds, std::vector<std::int64_t>{283904617});
}

TEST(ResourceReader, NamesThePlaceOfAMalformedPart) {
    const plist::Dictionary good{{"NodeID", 20}};
    const struct {
        plist::Dictionary file;
        std::string error;
    } cases[] = {
        {{{"PathMaps", plist::Array{plist::Dictionary{{"PathMapID", 1}}}}},
         "PathMaps[0]: a path map without a PathMap array"},
        {{{"PathMaps", plist::Array{plist::Dictionary{
                           {"PathMap", plist::Array{plist::Array{plist::Array{good, "x"}}}},
                           {"PathMapID", 1}}}}},
         "PathMaps[0].PathMap[0][0][1]: a chain node that is not a dictionary"},
        {{{"PathMaps",
           plist::Array{plist::Dictionary{{"PathMap", plist::Array{plist::Array{plist::Array{
                                                          plist::Dictionary{{"NodeID", "20"}}}}}},
                                          {"PathMapID", 1}}}}},
         "PathMaps[0].PathMap[0][0][0]: a chain node without an integer NodeID"},
        {{{"PathMapRef", plist::Array{plist::Dictionary{{"CodecID", plist::Array{"x"}}}}}},
         "PathMapRef[0].CodecID[0]: not an integer"},
        {{{"HDAConfigDefault", plist::Array{plist::Dictionary{{"ConfigData", "01471c10"}}}}},
         "HDAConfigDefault[0].ConfigData: not data"},
        {{{"Name", "x"}}, "neither a platform file"},
    };
    // Each case is written as a real file so the error comes through readResourceFile with its
    // file-name prefix; the last case has none of the keys of any kind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        qv::test::TemporaryFolder folder;
        ASSERT_TRUE(plist::writeFile(folder / "file.xml", c.file));
        ResourceSet set;
        const Status read = readResourceFile(folder / "file.xml", set);
        ASSERT_FALSE(read.ok());
        // The message is searched for, not compared, so text may follow the located part; the
        // "file.xml: " prefix must come directly before it.
        EXPECT_NE(read.error().find("file.xml: " + c.error), std::string::npos) << read.error();
    }
}

TEST(ResourceReader, RefusesWhatIsNoPropertyList) {
    qv::test::TemporaryFolder folder;
    const plist::Data truncated = [] {
        plist::Data packed = *compression::zlibDeflate(bytesOf("<dict></dict>"));
        // Dropping the last byte leaves a zlib stream that cannot be finished, unlike plain text
        // that is merely not a plist.
        packed.pop_back();
        return packed;
    }();
    for (const plist::Data& bytes : {bytesOf("not a plist"), truncated, plist::Data{}}) {
        // The same path is rewritten for each bad input, and a fresh set is used, so each refusal
        // stands on its own.
        ASSERT_TRUE(files::writeBytesAtomically(folder / "layout1.xml", bytes));
        ResourceSet set;
        EXPECT_FALSE(readResourceFile(folder / "layout1.xml", set).ok());
    }
    ResourceSet set;
    // A path with no file behind it must fail rather than yield an empty set.
    EXPECT_FALSE(readResourceFile(folder / "missing.xml", set).ok());
}

}  // namespace
}  // namespace qv::codec
