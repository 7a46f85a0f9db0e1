#include <gtest/gtest.h>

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
    static inline plist::Dictionary shipped;

    static std::int64_t codecIdNumber(const std::string& name) {
        return std::stoll(*selection::codecIdOfName(name), nullptr, 16);
    }
};

TEST_F(ShippedCatalogueTest, EveryCodecButThePatchCodecsHasOneEntryInItsSection) {
    const std::set<std::string> patchCodecs = {"ADI 1984", "ADI 1988B", "ALC 885"};
    std::set<std::string> covered;
    for (const char* section : {"Desktops", "Laptops"}) {
        ASSERT_NE(shipped.dict(section), nullptr) << section;
        for (const auto& [name, entry] : *shipped.dict(section)) {
            const std::string* map = entry.dict() ? entry.dict()->string("codecs_map") : nullptr;
            ASSERT_NE(map, nullptr) << name;
            EXPECT_NE(selection::codecNamed(*map), nullptr) << name;
            EXPECT_EQ(patchCodecs.count(*map), 0u) << name;
            EXPECT_TRUE(covered.insert(*map).second) << *map << " has two entries";
        }
    }
    EXPECT_EQ(covered.size(), selection::supportedCodecTable().size() - patchCodecs.size());

    const plist::Dictionary& desktops = *shipped.dict("Desktops");
    for (const char* name : {"Realtek ALC892", "Realtek ALC1150", "Realtek ALC861",
                             "Creative CA0132", "VIA VT2021", "ADI AD2000B"}) {
        EXPECT_TRUE(desktops.contains(name)) << name;
    }
    const plist::Dictionary& laptops = *shipped.dict("Laptops");
    for (const char* name : {"Realtek ALC269", "Realtek ALC668", "Conexant CX20588", "IDT 76d1",
                             "CirrusLogic CS4213"}) {
        EXPECT_TRUE(laptops.contains(name)) << name;
    }
}

// Each layout refers to a path map of the entry and to the entry's codec; each hardware
// configuration is one set of four configuration-default verbs per pin, for that codec.
TEST_F(ShippedCatalogueTest, ValuesHaveTheShapeOfTheDriversResources) {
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
                pathMapIds.insert(map.dict()->find("PathMapID")->integerValue());
                const plist::Array& groups = *map.dict()->array("PathMap");
                ASSERT_EQ(groups.size(), 2u) << "inputs and outputs";
                for (const plist::Value& group : groups) {
                    for (const plist::Value& chain : *group.array()) {
                        EXPECT_GE(chain.array()->size(), 2u);
                        for (const plist::Value& node : *chain.array()) {
                            EXPECT_GT(node.dict()->find("NodeID")->integerValue(), 0);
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
                ASSERT_EQ(verbs.size() % 16, 0u);
                for (std::size_t i = 0; i < verbs.size(); i += 4) {
                    const int verb = (verbs[i + 1] & 0x0f) << 8 | verbs[i + 2];
                    EXPECT_EQ(verb, 0x71C + static_cast<int>(i / 4 % 4)) << "verb " << i / 4;
                    EXPECT_EQ(verbs[i] >> 4, 0) << "codec address 0";
                }
            }
            for (int id : layoutIds) {
                const plist::Dictionary* layout = entry.dict("Layout" + std::to_string(id));
                ASSERT_NE(layout, nullptr) << id;
                EXPECT_EQ(layout->find("LayoutID")->integerValue(), id);
                const plist::Dictionary& ref = *layout->array("PathMapRef")->at(0).dict();
                EXPECT_EQ(ref.array("CodecID")->at(0).integerValue(), codecId);
                EXPECT_EQ(pathMapIds.count(ref.find("PathMapID")->integerValue()), 1u);
                EXPECT_FALSE(ref.array("Outputs")->empty());
                EXPECT_FALSE(ref.array("Inputs")->empty());
                EXPECT_EQ(configuredLayouts.count(id), 1u);
            }
        }
    }
}

TEST_F(ShippedCatalogueTest, PinConfigurationsAreEncodedByteByByte) {
    // Layout 5 of a Realtek desktop codec: line out on node 0x14 with default 0x01014010.
    const plist::Dictionary& entry = *shipped.dict("Desktops")->dict("Realtek ALC892");
    const plist::Data& verbs = *entry.array("HDAConfigDefault")->at(0).dict()->data("ConfigData");
    const plist::Data lineOut = {0x01, 0x47, 0x1c, 0x10, 0x01, 0x47, 0x1d, 0x40,
                                 0x01, 0x47, 0x1e, 0x01, 0x01, 0x47, 0x1f, 0x01};
    EXPECT_TRUE(std::equal(lineOut.begin(), lineOut.end(), verbs.begin()));
}

}  // namespace
