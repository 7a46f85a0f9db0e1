#include <gtest/gtest.h>

#include "entries/CatalogueEntry.h"
#include "entries/CatalogueFit.h"
#include "entries/DesktopBoards.h"

namespace qv::entries {
namespace {

// A catalogue whose ALC887 entry is made from board A: layout 7 routes A's rear output too, so
// it is A's best; a board whose rear output cannot reach that converter has errors with layout
// 7, and 5 is its best; layout 9 is for a codec at address 2.
TEST(CatalogueFit, TheBestLayoutFitsAndRoutesTheMostPins) {
    const CatalogueModel model{patch::CatalogueSection::Desktops, "Realtek ALC887", 0x10ec0887};
    const Board a{"a.txt", test::board(test::kBoardA)};
    const Result<MadeEntry> made = makeCatalogueEntry(model, model.name, {&a});
    ASSERT_TRUE(made) << made.error();
    plist::Dictionary catalogue;
    catalogue.set("Desktops", plist::Dictionary{{model.name, made->entry}});
    catalogue.set("Laptops", plist::Dictionary{});

    const std::vector<EntryFit> onA = fitCatalogue(catalogue, a.codec);
    ASSERT_EQ(onA.size(), 1u);
    ASSERT_EQ(onA[0].layouts.size(), 3u);
    EXPECT_TRUE(onA[0].layouts[0].fits());
    EXPECT_EQ(onA[0].layouts[0].routedPins.size(), 5u);
    EXPECT_EQ(onA[0].layouts[1].routedPins.size(), 6u);
    EXPECT_EQ(onA[0].layouts[1].wiredPins.size(), 6u);
    EXPECT_FALSE(onA[0].layouts[2].fits()) << "layout 9 is for address 2";
    ASSERT_TRUE(onA[0].best);
    EXPECT_EQ(onA[0].layouts[*onA[0].best].layout, 7);

    const codec::Codec rearOnFirstMixer =
        test::board(test::replaced(std::string(test::kBoardA), "  Connection: 2\n     0x0c 0x0d*\n",
                                   "  Connection: 1\n     0x0c\n"));
    const std::vector<EntryFit> onOther = fitCatalogue(catalogue, rearOnFirstMixer);
    ASSERT_TRUE(bestFit(onOther));
    EXPECT_FALSE(onOther[0].layouts[1].fits()) << "0x15 does not take 0x0d there";
    EXPECT_EQ(onOther[0].layouts[bestFit(onOther)->layout].layout, 5);

    codec::Codec atAddress2 = a.codec;
    atAddress2.address = 2;
    const std::vector<EntryFit> on2 = fitCatalogue(catalogue, atAddress2);
    EXPECT_EQ(on2[0].layouts[*on2[0].best].layout, 9);

    codec::Codec other = a.codec;
    other.vendorId = 0x10ec0892;
    EXPECT_TRUE(fitCatalogue(catalogue, other).empty()) << "no entry for its codec ID";
    EXPECT_FALSE(bestFit(fitCatalogue(catalogue, other)));
}

}  // namespace
}  // namespace qv::entries
