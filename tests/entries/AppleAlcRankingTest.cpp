#include <gtest/gtest.h>

#include <algorithm>

#include "applealc/AlcTreeFixture.h"
#include "applealc/TreeReader.h"
#include "codec/SmallCodec.h"
#include "entries/AppleAlcFit.h"
#include "entries/DesktopBoards.h"
#include "entries/FitReport.h"
#include "entries/FitText.h"
#include "support/TemporaryFolder.h"

// Which of AppleALC's fitting layouts is the best for a board: the one that keeps its pins'
// directions and routes its built-in speaker and mic, then the one made for it (its pin defaults
// kept, its comments naming it), and the lowest id only where nothing else tells them apart.
namespace qv::entries {
namespace {

using applealc::test::builtFor;
using entries::test::board;
using entries::test::kBoardA;
using entries::test::replaced;

sample::AlcLayout layoutFor(std::int64_t id, const codec::Codec& madeFor,
                            const std::string& comment = {}) {
    sample::AlcLayout layout{id, builtFor(madeFor, id), false, true, std::nullopt, comment, false};
    return layout;
}

struct Ranked {
    std::vector<EntryFit> fits;
    std::optional<BestFit> best;

    const LayoutFit& layout(std::int64_t id) const {
        return *std::ranges::find(fits.at(0).layouts, id, &LayoutFit::layout);
    }
    std::int64_t bestId() const { return fits.at(best->entry).layouts.at(best->layout).layout; }
};

// The fit of `board` to a tree whose one folder holds `layouts`.
Ranked rank(const codec::Codec& board, std::uint16_t codecId,
            std::vector<sample::AlcLayout> layouts, const hardware::BoardIdentity& identity = {}) {
    qv::test::TemporaryFolder folder;
    sample::AlcCodec codec{"ALC", "Realtek", codecId, {}, std::move(layouts), false};
    EXPECT_TRUE(sample::writeAlcTree(folder.path(), {codec}).ok());
    Result<applealc::Tree> tree = applealc::readTree(folder.path());
    EXPECT_TRUE(tree.ok());
    Ranked ranked;
    ranked.fits = fitAppleAlc(*tree, board, identity);
    ranked.best = bestFit(ranked.fits);
    EXPECT_TRUE(ranked.best);
    return ranked;
}

std::string report(const codec::Codec& board, const Ranked& ranked) {
    std::string text;
    for (const std::string& line :
         fitReportLines(board, ranked.fits, ranked.best, FitSource::AppleAlc, nullptr)) {
        text += line + "\n";
    }
    return text;
}

const hardware::BoardIdentity kMsiBoard{
    "Micro-Star International Co., Ltd.", "MS-7C02", "1.0", "Micro-Star International Co., Ltd.",
    "B450 TOMAHAWK MAX (MS-7C02)",        0x1462};

// Two layouts that route the same pins the same way: the comments decide, and where they name
// nothing of the board the lower id is taken and the text says which layouts tie.
TEST(AppleAlcRanking, TheLayoutMadeForTheBoardBeatsALowerId) {
    const codec::Codec a = board(kBoardA);
    const std::vector<sample::AlcLayout> layouts{
        layoutFor(11, a, "ALC887 for Gigabyte B450M DS3H"),
        layoutFor(12, a, "Realtek ALC887 for MSI B450 Tomahawk by someone")};

    const Ranked named = rank(a, 0x0887, layouts, kMsiBoard);
    EXPECT_EQ(named.bestId(), 12);
    EXPECT_EQ(named.layout(11).mention.text(), "") << "B450M is another board";
    EXPECT_EQ(named.layout(12).mention.text(), "MSI B450");
    EXPECT_NE(report(a, named).find("Best: AppleALC ALC layout 12: keeps your board's pin defaults "
                                    "on 6 of 6 wired pins; its comment names MSI B450.\n"),
              std::string::npos)
        << report(a, named);

    const Ranked unnamed = rank(a, 0x0887, layouts);
    EXPECT_EQ(unnamed.bestId(), 11);
    EXPECT_NE(report(a, unnamed).find("ties with layout 12, the lowest id taken."),
              std::string::npos)
        << report(a, unnamed);
}

// A layout whose pin configuration changes what the board has behind its pins (here the
// colour of a rear jack) was made for another board.
TEST(AppleAlcRanking, PinDefaultsKeptBeatALowerId) {
    const codec::Codec a = board(kBoardA);
    const codec::Codec recoloured =
        board(replaced(std::string(kBoardA), "Pin Default 0x01014010: [Jack] Line Out at Ext Rear",
                       "Pin Default 0x0101f010: [Jack] Line Out at Ext Rear"));
    const Ranked ranked = rank(a, 0x0887, {layoutFor(11, recoloured), layoutFor(12, a)});
    EXPECT_EQ(ranked.layout(11).pinDefaultsKept, 5u);
    EXPECT_EQ(ranked.layout(12).pinDefaultsKept, 6u);
    EXPECT_EQ(ranked.bestId(), 12);
}

// The board's front headphone jack taken as a mic input by one layout: the layout that keeps
// it an output wins, and the turned pin is named on the layout that turns it.
TEST(AppleAlcRanking, ALayoutThatTurnsAJackLoses) {
    const std::string withJackInput =
        replaced(std::string(kBoardA), "  Connection: 3\n     0x18 0x19 0x1a",
                 "  Connection: 4\n     0x18 0x19 0x1a 0x1b");
    const codec::Codec jackBoard = board(withJackInput);
    const codec::Codec asMic =
        board(replaced(withJackInput, "Pin Default 0x02214020: [Jack] HP Out at Ext Front",
                       "Pin Default 0x02a19020: [Jack] Mic at Ext Front"));
    const Ranked ranked = rank(jackBoard, 0x0887, {layoutFor(11, asMic), layoutFor(12, jackBoard)});
    ASSERT_TRUE(ranked.layout(11).fits());
    EXPECT_EQ(ranked.layout(11).turnedPins, std::vector<codec::NodeId>{0x1b});
    EXPECT_TRUE(ranked.layout(12).turnedPins.empty());
    EXPECT_EQ(ranked.bestId(), 12);
    EXPECT_NE(report(jackBoard, ranked)
                  .find("    turned: 0x1b (HP Out at Ext Front) taken as an "
                        "input\n"),
              std::string::npos)
        << report(jackBoard, ranked);
}

// A laptop's built-in speaker left out by one layout: the layout that routes it wins, and the
// pin left out is marked built in.
TEST(AppleAlcRanking, ALayoutThatLeavesTheBuiltInSpeakerOutLoses) {
    const codec::Codec laptop = codec::test::smallCodec();
    const codec::Codec noSpeaker =
        board(replaced(std::string(codec::test::kSmallCodecText),
                       "Pin Default 0x90170110: [Fixed] Speaker at Int N/A",
                       "Pin Default 0x411111f0: [N/A] Speaker at Ext Rear"));
    const Ranked ranked = rank(laptop, 0x0269, {layoutFor(11, noSpeaker), layoutFor(12, laptop)});
    const LayoutFit& without = ranked.layout(11);
    ASSERT_EQ(without.unroutedBuiltIn.size(), 1u);
    EXPECT_TRUE(ranked.layout(12).unroutedBuiltIn.empty());
    EXPECT_EQ(ranked.bestId(), 12);
    EXPECT_NE(report(laptop, ranked)
                  .find("not routed: " + codec::nodeIdText(without.unroutedBuiltIn[0]) +
                        " (Speaker at Int N/A, built in)"),
              std::string::npos)
        << report(laptop, ranked);
}

// The board's names as its firmware and its codec's subsystem give them, and how comments are
// searched for them.
TEST(AppleAlcRanking, BoardNamesInComments) {
    const BoardNames names = boardNames(kMsiBoard);
    const struct {
        const char* comment;
        const char* named;
    } cases[] = {
        {"Realtek ALC887 for MSI B450 Tomahawk by someone", "MSI B450"},
        {"micro-star ms-7c02", "MSI MS-7C02"},
        {"ALC887 by someone", ""},
        {"B4500 and MSIX are other words", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(boardMention(names, {c.comment}).text(), c.named) << c.comment;
    }
    const hardware::BoardIdentity mac{"Apple Inc.", "MacBookPro8,1", "", "", "", 0x106b};
    EXPECT_EQ(boardMention(boardNames(mac), {"Apple MacBook Pro 8,1 by Apple"}).text(),
              "Apple MacBookPro8,1");
    const hardware::BoardIdentity bare{"", "", "", "", "", 0x1028};
    EXPECT_EQ(boardMention(boardNames(bare), {"Dell Latitude E6410"}).text(), "Dell");
}

}  // namespace
}  // namespace qv::entries
