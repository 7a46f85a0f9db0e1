#include <gtest/gtest.h>

#include <algorithm>

#include "codec/ConfigVerbs.h"
#include "codec/ResourceCheck.h"
#include "entries/CatalogueEntry.h"
#include "entries/DesktopBoards.h"
#include "entries/LayoutConventions.h"
#include "entries/LayoutFit.h"
#include "entries/ModelSilicon.h"

namespace qv::entries {
namespace {

const CatalogueModel kModel{patch::CatalogueSection::Desktops, "Realtek ALC887", 0x10ec0887};

std::vector<const Board*> pointers(const std::vector<Board>& boards) {
    std::vector<const Board*> result;
    for (const Board& board : boards) {
        result.push_back(&board);
    }
    return result;
}

// What every board of the model has: the nodes all have, the connections all have, the weaker
// amplifier; nothing of the firmware's.
TEST(ModelSilicon, KeepsWhatEveryBoardHas) {
    const codec::Codec a = test::board(test::kBoardA);
    const codec::Codec b = test::board(test::boardB());
    const Result<codec::Codec> silicon = modelSilicon({&a, &b}, "Realtek ALC887");
    ASSERT_TRUE(silicon) << silicon.error();
    EXPECT_FALSE(codec::findNode(*silicon, 0x15)) << "only board A has it";
    EXPECT_FALSE(codec::findNode(*silicon, 0x24)) << "only board B has it";
    EXPECT_EQ(codec::findNode(*silicon, 0x1b)->connections, std::vector<codec::NodeId>{0x0c});
    EXPECT_EQ(codec::findNode(*silicon, 0x18)->ampIn->steps, 2);
    EXPECT_FALSE(codec::findNode(*silicon, 0x14)->pinDefault);
    EXPECT_EQ(codec::findNode(*silicon, 0x14)->selected, 0u) << "both select 0x0c";

    codec::Codec otherModel = a;
    otherModel.vendorId = 0x10ec0888;
    EXPECT_FALSE(modelSilicon({&a, &otherModel}, "x"));
    EXPECT_FALSE(modelSilicon({}, "x"));
}

// An entry made from both boards fits both, at each layout's address; one made from board A
// alone routes the headphone through a connection board B lacks at layout 5.
TEST(CatalogueEntry, FitsEveryBoardItWasMadeFrom) {
    const std::vector<Board> boards = {{"a.txt", test::board(test::kBoardA)},
                                       {"b.txt", test::board(test::boardB())}};
    const Result<MadeEntry> both = makeCatalogueEntry(kModel, kModel.name, pointers(boards));
    ASSERT_TRUE(both) << both.error();
    const Result<MadeEntry> alone = makeCatalogueEntry(kModel, kModel.name, {&boards[0]});
    ASSERT_TRUE(alone) << alone.error();
    for (const LayoutConvention& convention : sectionConventions(kModel.section)) {
        for (const Board& board : boards) {
            codec::Codec placed = board.codec;
            placed.address = convention.address;
            const auto fit =
                fitLayout(both->entry, kModel.section, kModel.name, convention.layout, placed);
            ASSERT_TRUE(fit) << fit.error();
            EXPECT_TRUE(fit->fits()) << board.dump << ", layout " << convention.layout << ": "
                                     << codec::reportLines(fit->report).front();
        }
        codec::Codec b = boards[1].codec;
        b.address = convention.address;
        const auto fit = fitLayout(alone->entry, kModel.section, kModel.name, convention.layout, b);
        ASSERT_TRUE(fit) << fit.error();
        // At layouts 7 and 9 the headphone shares board B's first mixer; what remains is a
        // chain for 0x15, a pin board B does not have, which silences nothing.
        EXPECT_EQ(fit->fits(), convention.layout != 5) << "layout " << convention.layout;
    }
    const plist::Array* sources = both->entry.array(kSourceDumpsKey);
    ASSERT_TRUE(sources);
    EXPECT_EQ(sources->size(), 2u);
}

// Layout 5 has the rear jacks and the front panel, 7 adds the surround outputs the boards
// show, 9 is 7 with every verb for the codec at address 2.
TEST(CatalogueEntry, LayoutsFollowTheCatalogueConventions) {
    const std::vector<Board> boards = {{"a.txt", test::board(test::kBoardA)}};
    const Result<MadeEntry> made = makeCatalogueEntry(kModel, kModel.name, pointers(boards));
    ASSERT_TRUE(made) << made.error();
    auto devices = [&](int layout) {
        const plist::Dictionary* file = made->entry.dict("Layout" + std::to_string(layout));
        const plist::Dictionary* reference = file->array("PathMapRef")->front().dict();
        std::vector<std::string> names;
        for (const char* key : {"Outputs", "Inputs"}) {
            for (const plist::Value& name : *reference->array(key)) {
                names.push_back(*name.string());
            }
        }
        return names;
    };
    EXPECT_EQ(devices(5),
              (std::vector<std::string>{"LineOut", "Headphone", "ExtMic", "LineIn", "Mic"}));
    EXPECT_EQ(devices(7), (std::vector<std::string>{"LineOut", "LineOut", "Headphone", "ExtMic",
                                                    "LineIn", "Mic"}));
    EXPECT_EQ(devices(9), devices(7));
    EXPECT_EQ(made->pins.at(LayoutRole::RearOut), 0x15);
    EXPECT_FALSE(made->pins.contains(LayoutRole::CenterLfeOut)) << "no board shows one";

    for (const plist::Value& config : *made->entry.array("HDAConfigDefault")) {
        const plist::Dictionary& entry = *config.dict();
        const unsigned address = entry.find("LayoutID")->integerValue() == 9 ? 2 : 0;
        const plist::Data& verbs = *entry.find("ConfigData")->data();
        ASSERT_FALSE(verbs.empty());
        for (std::size_t offset = 0; offset < verbs.size(); offset += 4) {
            EXPECT_EQ(codec::verbAt(verbs, offset).raw >> 28, address);
        }
    }
}

// The pin each role gets is the one most boards give it; a pin serves one role.
TEST(LayoutRoles, MostBoardsDecide) {
    const codec::Codec a = test::board(test::kBoardA);
    // Two boards wire their front headphone to 0x15 and leave 0x1b unconnected.
    const codec::Codec b = test::board(
        test::replaced(test::replaced(std::string(test::kBoardA), "0x02214020:", "0x411111f0:"),
                       "0x01011012", "0x02214020"));
    const std::vector<const codec::Codec*> twoToOne = {&a, &b, &b};
    const Result<codec::Codec> silicon = modelSilicon(twoToOne, "x");
    ASSERT_TRUE(silicon);
    const auto pins = referencePins(*silicon, twoToOne, sectionRoles(kModel.section));
    EXPECT_EQ(pins.at(LayoutRole::FrontHeadphone), 0x15);
    EXPECT_EQ(pins.at(LayoutRole::FrontOut), 0x14);
    EXPECT_EQ(pins.at(LayoutRole::RearMic), 0x18);
    EXPECT_EQ(pins.at(LayoutRole::RearLineIn), 0x1a);
    EXPECT_EQ(pins.at(LayoutRole::FrontMic), 0x19);
    EXPECT_FALSE(pins.contains(LayoutRole::RearOut)) << "0x15 serves the headphone";
}

}  // namespace
}  // namespace qv::entries
