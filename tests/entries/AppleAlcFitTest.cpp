#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "applealc/AlcTreeFixture.h"
#include "applealc/TreeReader.h"
#include "entries/AppleAlcFit.h"
#include "entries/FitText.h"
#include "support/TemporaryFolder.h"

// Which layouts of AppleALC's tree fit a board: each as AppleALC hands it to the driver, with
// what in the tree makes AppleALC pass it over named first.
namespace qv::entries {
namespace {

std::string describe(const LayoutFit& fit) {
    std::string text;
    for (const std::string& line : codec::reportLines(fit.report)) {
        text += line + "\n";
    }
    return text;
}

bool says(const LayoutFit& fit, codec::Finding::Severity severity, const std::string& text) {
    return std::ranges::any_of(fit.report.findings, [&](const codec::Finding& finding) {
        return finding.severity == severity &&
               (finding.where + ": " + finding.message).find(text) != std::string::npos;
    });
}

struct AppleAlcFit : ::testing::Test {
    qv::test::TemporaryFolder folder;
    applealc::Tree tree;

    void SetUp() override {
        applealc::test::writeTree(folder.path());
        Result<applealc::Tree> read = applealc::readTree(folder.path());
        ASSERT_TRUE(read.ok()) << read.error();
        tree = std::move(*read);
    }
};

TEST_F(AppleAlcFit, NamesWhatMakesALayoutNotRecognised) {
    using enum codec::Finding::Severity;
    const std::vector<EntryFit> fits = fitAppleAlc(tree, applealc::test::boardA());
    ASSERT_EQ(fits.size(), 1u) << "ALC887-VD is for another revision";
    const EntryFit& alc887 = fits[0];
    EXPECT_EQ(alc887.name, "ALC887");
    EXPECT_EQ(alc887.source, FitSource::AppleAlc);
    EXPECT_TRUE(alc887.unreadable.empty());
    const struct {
        int layout;
        bool fits;
        codec::Finding::Severity severity;
        const char* says;
    } cases[] = {
        {1, true, Warning, ""},
        {3, false, Error, "layout3.xml: PathMapRef: no entry's CodecID lists this codec"},
        {4, true, Warning,
         "PinConfigs.kext/Contents/Info.plist: HDAConfigDefault: no entry for this codec "
         "(0x10ec0887), layout 4: the driver keeps the firmware's pin defaults"},
        {12, false, Error, "for the codec at address 2; this codec is at address 0"},
        {13, false, Error, "layout13.xml: PathMapRef[0]: PathMapID 99 has no path map"},
        {14, false, Error,
         "HDAConfigDefault[5]: the entry for layout 14 is for codec 0x10ec0888, which has no "
         "layout 14 in this tree"},
        {15, false, Error, "ALC887/Info.plist: Files → Layouts: Id 15 is listed 2 times"},
        {16, true, Warning,
         "layout16.xml: LayoutID 7 in the file, Id 16 in ALC887/Info.plist: AppleALC goes by the "
         "Id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const auto fit = std::ranges::find(alc887.layouts, c.layout, &LayoutFit::layout);
        ASSERT_NE(fit, alc887.layouts.end());
        EXPECT_EQ(fit->fits(), c.fits) << describe(*fit);
        EXPECT_TRUE(says(*fit, c.severity, c.says)) << describe(*fit);
    }
    EXPECT_EQ(std::ranges::count(alc887.layouts, 15, &LayoutFit::layout), 2);
    ASSERT_TRUE(alc887.best);
    EXPECT_EQ(alc887.layouts[*alc887.best].layout, 1);
    EXPECT_EQ(alc887.layouts[*alc887.best].routedPins, alc887.layouts[*alc887.best].wiredPins);
}

// On a codec at another address, PinConfigs' verbs for address 0 are unconfirmed, not wrong;
// verbs for the codec's own address are right.
TEST_F(AppleAlcFit, VerbsForAddressZeroAreUnconfirmedElsewhere) {
    codec::Codec board = applealc::test::boardA();
    board.address = 2;
    const std::vector<EntryFit> fits = fitAppleAlc(tree, board);
    ASSERT_EQ(fits.size(), 1u);
    for (int layout : {1, 12}) {
        const auto fit = std::ranges::find(fits[0].layouts, layout, &LayoutFit::layout);
        ASSERT_NE(fit, fits[0].layouts.end());
        EXPECT_TRUE(fit->fits()) << describe(*fit);
        EXPECT_EQ(says(*fit, codec::Finding::Severity::Warning, "unconfirmed"), layout == 1)
            << describe(*fit);
    }
}

// A revision the folder lists gets that folder too; a codec the tree lacks gets none.
TEST_F(AppleAlcFit, FoldersFollowTheRevision) {
    codec::Codec board = applealc::test::boardA();
    board.revisionId = 0x100302;
    const std::vector<EntryFit> fits = fitAppleAlc(tree, board);
    ASSERT_EQ(fits.size(), 2u);
    EXPECT_EQ(fits[1].name, "ALC887-VD");
    ASSERT_TRUE(fits[1].best);
    board.vendorId = 0x10ec0888;
    EXPECT_TRUE(fitAppleAlc(tree, board).empty());
}

// A layout file that cannot be read is named, and the folder's other layouts are still fitted.
TEST_F(AppleAlcFit, AnUnreadableLayoutIsNamed) {
    std::filesystem::remove(folder / "ALC887/layout2.xml");
    std::filesystem::remove(folder / "ALC887/layout1.xml.zlib");
    { std::ofstream(folder / "ALC887/layout1.xml.zlib") << "x\x9c not zlib"; }
    applealc::Tree damaged = *applealc::readTree(folder.path());
    const std::vector<EntryFit> fits = fitAppleAlc(damaged, applealc::test::boardA());
    ASSERT_EQ(fits.size(), 1u);
    ASSERT_EQ(fits[0].unreadable.size(), 2u);
    EXPECT_TRUE(fits[0].unreadable[0].starts_with("layout 1: ALC887/layout1.xml.zlib: "))
        << fits[0].unreadable[0];
    EXPECT_TRUE(fits[0].unreadable[1].starts_with("layout 2: ALC887/layout2.xml.zlib: "))
        << fits[0].unreadable[1];
    EXPECT_EQ(fits[0].layouts.size(), 8u);
    ASSERT_TRUE(fits[0].best);
    // Layout 4 has no PinConfigs entry; 16, the other that fits, keeps the board's defaults.
    EXPECT_EQ(fits[0].layouts[*fits[0].best].layout, 16);
    // A missing file is an error naming it once.
    const std::vector<std::string> lines = entryFitLines(applealc::test::boardA(), fits[0]);
    EXPECT_EQ(lines.back(),
              "  error: layout 2: ALC887/layout2.xml.zlib: No such file or directory");
}

// A folder's layouts are listed as a reader counts, whatever the order of its Files entries.
TEST_F(AppleAlcFit, ListsLayoutsInNumericOrder) {
    const codec::Codec a = applealc::test::boardA();
    std::vector<sample::AlcLayout> layouts;
    for (std::int64_t id : {100, 25, 18}) {
        layouts.push_back(
            {id, applealc::test::builtFor(a, id), false, true, std::nullopt, {}, false});
    }
    qv::test::TemporaryFolder other;
    ASSERT_TRUE(
        sample::writeAlcTree(other.path(), {{"ALC887", "Realtek", 0x0887, {}, layouts, false}})
            .ok());
    const std::vector<EntryFit> fits = fitAppleAlc(*applealc::readTree(other.path()), a);
    ASSERT_EQ(fits.size(), 1u);
    std::vector<std::int64_t> ids;
    for (const LayoutFit& layout : fits[0].layouts) {
        ids.push_back(layout.layout);
    }
    EXPECT_EQ(ids, (std::vector<std::int64_t>{18, 25, 100}));
}

}  // namespace
}  // namespace qv::entries
