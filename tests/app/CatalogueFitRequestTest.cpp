#include <gtest/gtest.h>

#include <fstream>

#include "entries/DesktopBoards.h"
#include "output/PatchRunFixture.h"

namespace {

namespace fs = std::filesystem;

// A codec dump opened in the window with a catalogue choice of its codec: the run checks the
// chosen layout against the dump's codec. A dump of another codec is no board of that choice.
struct CatalogueFitRequest : qv::test::PatchRunFixture {
    fs::path dump = env.root / "alc887.txt";

    void SetUp() override {
        PatchRunFixture::SetUp();
        drop({sampleBundle("2.4.1").string()});
        std::ofstream(dump) << qv::entries::test::kBoardA;
        ASSERT_TRUE(app->openCodecDump(dump.string()));
        app->endfullCodecsListWindow(&app->abortButton);
    }
};

TEST_F(CatalogueFitRequest, ADumpOfTheChosenCodecIsTheBoardToCheck) {
    choose(app->codecsPopupDesktops, "Realtek ALC887");
    const qv::run::PatchRequest request = app->patchRequest(true);
    ASSERT_TRUE(request.boardCodec);
    EXPECT_EQ(request.boardCodec->vendorId, 0x10ec0887u);
    EXPECT_EQ(request.boardCodecSource, dump.string());
}

TEST_F(CatalogueFitRequest, ADumpOfAnotherCodecIsNot) {
    choose(app->codecsPopupDesktops, "Realtek ALC892");
    EXPECT_FALSE(app->patchRequest(true).boardCodec);
}

}  // namespace
