/*
 * Loads the Ostrel.plist in the runtime folder once for the whole suite and checks its entries
 * against the supported codec table and against one another. Each entry's codecs_map must name a
 * supported, non-patch codec. Its path maps, layouts and pin configurations must refer to one
 * another and to that codec's ID. Pin defaults must be encoded as four verbs in the expected byte
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "catalogue/CatalogueFile.h"
#include "catalogue/SupportedCodecTable.h"

namespace {

using namespace qv;

struct ShippedCatalogueTest : ::testing::Test {
    static void SetUpTestSuite() {
        Result<plist::Dictionary> loaded = catalogue::loadCatalogue(QV_RUNTIME_DIR "/Ostrel.plist");
        ASSERT_TRUE(loaded) << loaded.error();
        shipped = std::move(*loaded);
    }
    // One dictionary shared by every test of the suite, filled in SetUpTestSuite.
    static inline plist::Dictionary shipped;

    static std::int64_t codecIdNumber(const std::string& name) {
        // The table gives codec IDs as hexadecimal text, so base 16 turns a text like "10ec0887"
        // into 0x10ec0887 (283904135); the optional is dereferenced, so the name must be in the
        // table.
        return std::stoll(*selection::codecIdOfName(name), nullptr, 16);
    }
};

// Entries are for codecs of the supported table, never a patch codec, and one for each codec
// but where a codec ID covers silicon variants that need entries of their own.
TEST_F(ShippedCatalogueTest, EntriesAreForSupportedCodecsInTheirSections) {
    // These three are patch codecs and must have no entry; the multiset counts how many entries
    // name each codec across both sections.
    const std::set<std::string> patchCodecs = {"ADI 1984", "ADI 1988B", "ALC 885"};
    std::multiset<std::string> covered;
    for (const char* section : {"Desktops", "Laptops"}) {
        ASSERT_NE(shipped.dict(section), nullptr) << section;
        for (const auto& [name, entry] : *shipped.dict(section)) {
            const std::string* map = entry.dict() ? entry.dict()->string("codecs_map") : nullptr;
            ASSERT_NE(map, nullptr) << name;
            EXPECT_NE(selection::codecNamed(*map), nullptr) << name;
            EXPECT_EQ(patchCodecs.count(*map), 0u) << name;
            covered.insert(*map);
        }
    }
    for (const std::string& codec : covered) {
        // Realtek ALC269 is the only codec allowed two entries; every other codec must appear
        // exactly once.
        EXPECT_EQ(covered.count(codec), codec == "Realtek ALC269" ? 2u : 1u) << codec;
    }

    const plist::Dictionary& desktops = *shipped.dict("Desktops");
    for (const char* name : {"Realtek ALC892", "Realtek ALC1150", "Realtek ALC861",
                             "Creative CA0132", "VIA VT2021", "ADI AD2000B"}) {
        EXPECT_TRUE(desktops.contains(name)) << name;
    }
    const plist::Dictionary& laptops = *shipped.dict("Laptops");
    for (const char* name :
         {"Realtek ALC269", "Realtek ALC259, ALC269VB, ALC271X", "Realtek ALC668",
          "Conexant CX20588", "IDT 76d1", "CirrusLogic CS4213"}) {
        EXPECT_TRUE(laptops.contains(name)) << name;
    }
}

// Each layout refers to a path map of the entry and to the entry's codec; each hardware
// configuration is one set of four configuration-default verbs per pin, for that codec.
TEST_F(ShippedCatalogueTest, ValuesHaveTheShapeOfTheDriversResources) {
    // Desktop entries carry layouts 5, 7 and 9, laptop entries layout 3.
    const std::pair<const char*, std::vector<int>> sections[] = {{"Desktops", {5, 7, 9}},
                                                                 {"Laptops", {3}}};
    for (const auto& [section, layoutIds] : sections) {
        for (const auto& [name, value] : *shipped.dict(section)) {
            SCOPED_TRACE(name);
            const plist::Dictionary& entry = *value.dict();
            const std::int64_t codecId = codecIdNumber(*entry.string("codecs_map"));
            std::set<std::int64_t> pathMapIds;
            for (const plist::Value& map : *entry.array("PathMaps")) {
                ASSERT_NE(map.dict(), nullptr);
                // Collects every PathMapID so each layout's reference can be checked against the
                // entry's own maps.
                pathMapIds.insert(map.dict()->find("PathMapID")->integerValue());
                const plist::Array& groups = *map.dict()->array("PathMap");
                ASSERT_FALSE(groups.empty());
                // Groups of devices, each device a list of chains of nodes.
                for (const plist::Value& group : groups) {
                    for (const plist::Value& device : *group.array()) {
                        ASSERT_NE(device.array(), nullptr);
                        for (const plist::Value& chain : *device.array()) {
                            ASSERT_NE(chain.array(), nullptr);
                            // A chain links at least two nodes, and every node has an id above 0.
                            EXPECT_GE(chain.array()->size(), 2u);
                            for (const plist::Value& node : *chain.array()) {
                                ASSERT_NE(node.dict(), nullptr);
                                EXPECT_GT(node.dict()->find("NodeID")->integerValue(), 0);
                            }
                        }
                    }
                }
            }
            std::set<std::int64_t> configuredLayouts;
            for (const plist::Value& config : *entry.array("HDAConfigDefault")) {
                const plist::Dictionary& c = *config.dict();
                EXPECT_EQ(c.find("CodecID")->integerValue(), codecId);
                EXPECT_EQ(c.find("FuncGroup")->integerValue(), 1);
                configuredLayouts.insert(c.find("LayoutID")->integerValue());
                const plist::Data& verbs = *c.data("ConfigData");
                // Each verb takes four bytes, so any other length means a cut-off verb.
                ASSERT_EQ(verbs.size() % 4, 0u);
                // Layout 9 configures the codec at address 2 and the others address 0; the address
                // sits in the top four bits of each verb's first byte, so a first byte of 0x21
                // gives 2 and 0x01 gives 0.
                const int address = c.find("LayoutID")->integerValue() == 9 ? 2 : 0;
                for (std::size_t i = 0; i < verbs.size(); i += 4) {
                    EXPECT_EQ(verbs[i] >> 4, address) << "verb " << i / 4;
                }
            }
            for (int id : layoutIds) {
                const plist::Dictionary* layout = entry.dict("Layout" + std::to_string(id));
                ASSERT_NE(layout, nullptr) << id;
                EXPECT_EQ(layout->find("LayoutID")->integerValue(), id);
                // Only the first PathMapRef is checked: its CodecID list must begin with the
                // entry's codec, and its PathMapID must name one of the entry's path maps.
                const plist::Dictionary& ref = *layout->array("PathMapRef")->at(0).dict();
                EXPECT_EQ(ref.array("CodecID")->at(0).integerValue(), codecId);
                EXPECT_EQ(pathMapIds.count(ref.find("PathMapID")->integerValue()), 1u);
                EXPECT_FALSE(ref.array("Outputs")->empty());
                // Each layout also needs an HDAConfigDefault entry carrying its LayoutID.
                EXPECT_EQ(configuredLayouts.count(id), 1u);
            }
        }
    }
}

// A pin's default is four verbs, lowest byte first: the green rear line out on node 0x14 of a
// Realtek desktop codec, for the codec at address 0 (layout 5) and at address 2 (layout 9).
TEST_F(ShippedCatalogueTest, PinConfigurationsAreEncodedByteByByte) {
    const plist::Dictionary& entry = *shipped.dict("Desktops")->dict("Realtek ALC892");
    for (const plist::Value& config : *entry.array("HDAConfigDefault")) {
        const std::int64_t layout = config.dict()->find("LayoutID")->integerValue();
        const plist::Data& verbs = *config.dict()->data("ConfigData");
        // The first byte holds the address in its high nibble and the high nibble of node 0x14 in
        // its low one; 0x47 holds the node's low nibble and the start of verbs 0x71c to 0x71f, and
        // the four last bytes 0x10, 0x40, 0x01, 0x01 make the default 0x01014010.
        const std::uint8_t a = layout == 9 ? 0x21 : 0x01;
        const plist::Data lineOut = {a, 0x47, 0x1c, 0x10, a, 0x47, 0x1d, 0x40,
                                     a, 0x47, 0x1e, 0x01, a, 0x47, 0x1f, 0x01};
        // The four verbs must appear together and in order somewhere in each configuration,
        // whatever other pins come before or after them.
        EXPECT_NE(std::search(verbs.begin(), verbs.end(), lineOut.begin(), lineOut.end()),
                  verbs.end())
            << "layout " << layout;
    }
}

}  // namespace
