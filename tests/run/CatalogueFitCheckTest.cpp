#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "entries/CatalogueEntry.h"
#include "entries/DesktopBoards.h"
#include "run/PatchRun.h"
#include "samplebundle/SampleBundle.h"
#include "support/RunHarness.h"

// A catalogue run checks the chosen layout against the user's codec where it knows it: a dump
// given for the check, else this machine's codec of the entry's codec ID in the kernel's codec
// files. The run goes on either way: the user chose the entry.
namespace {

namespace fs = std::filesystem;
using qv::Color;
using qv::run::PatchRequest;
using qv::run::RunReport;

struct CatalogueFitCheck : ::testing::Test {
    qv::test::TestEnvironment env;
    qv::test::RunHarness harness{env};
    fs::path bundle = env.root / "source/AppleHDA.kext";

    void SetUp() override {
        fs::create_directories(bundle.parent_path());
        ASSERT_TRUE(qv::sample::writeBundle(bundle, qv::sample::BundleOptions{}).ok());
    }

    // Realtek ALC887, layout 7, from an entry made from board A of the fixture.
    PatchRequest request() {
        const qv::entries::CatalogueModel model{qv::patch::CatalogueSection::Desktops,
                                                "Realtek ALC887", 0x10ec0887};
        const qv::entries::Board a{"a.txt", qv::entries::test::board(qv::entries::test::kBoardA)};
        auto made = qv::entries::makeCatalogueEntry(model, model.name, {&a});
        EXPECT_TRUE(made.ok());
        PatchRequest request = env.runRequest();
        request.driverBundle = bundle;
        request.codecName = model.name;
        request.targetId = "10ec0887";
        request.patchId = "11d4198b";
        request.resources = qv::run::CatalogueCodec{false, made->entry};
        request.layout = 7;
        return request;
    }
    std::vector<std::string> lines(const RunReport& report, Color color) {
        std::vector<std::string> texts;
        for (const auto& line : report.linesOf(color)) {
            texts.push_back(line.text);
        }
        return texts;
    }
};

bool anyStartsWith(const std::vector<std::string>& lines, const std::string& start) {
    return std::ranges::any_of(lines,
                               [&](const std::string& line) { return line.starts_with(start); });
}

// A board whose rear output cannot reach the converter layout 7 gives it: each error is a
// yellow line naming the codec and the dump, then how to make resources for the board, in the
// words of the front end the run is for.
TEST_F(CatalogueFitCheck, ALayoutThatDoesNotFitTheDumpIsSaidInYellow) {
    const struct {
        qv::output::FrontEnd frontEnd;
        const char* instead;
    } cases[] = {
        {qv::output::FrontEnd::Terminal, "quorvane codec fit board.txt names a layout"},
        {qv::output::FrontEnd::Window,
         "Resources made for the board itself come from its codec "
         "dump: open board.txt with File → Open Codec Dump…"},
    };
    for (const auto& c : cases) {
        PatchRequest given = request();
        given.boardCodec = std::make_shared<const qv::codec::Codec>(
            qv::entries::test::board(qv::entries::test::replaced(
                std::string(qv::entries::test::kBoardA), "  Connection: 2\n     0x0c 0x0d*\n",
                "  Connection: 1\n     0x0c\n")));
        given.boardCodecSource = "board.txt";
        given.frontEnd = c.frontEnd;
        const RunReport report = qv::run::runPatch(given, harness.console);
        harness.mainQueue.drain();
        EXPECT_TRUE(report.succeeded());
        const std::vector<std::string> warnings = lines(report, Color::Yellow);
        EXPECT_TRUE(anyStartsWith(warnings,
                                  "Layout 7 of Realtek ALC887 on your codec (Realtek "
                                  "ALC887 at address 0, board.txt): error: "
                                  "Platforms.xml"));
        EXPECT_TRUE(
            anyStartsWith(warnings, std::string("This layout does not fit your board: the driver "
                                                "may stay silent. ") +
                                        c.instead))
            << c.instead;
    }
}

// This machine's codec of the entry's codec ID, read from the kernel's codec files: the layout
// fits and the run says how much of the board it routes.
TEST_F(CatalogueFitCheck, ThisMachinesCodecIsCheckedWhenNoDumpIsGiven) {
    const fs::path card = env.procRoot / "asound/card0";
    fs::create_directories(card);
    std::ofstream(card / "codec#0") << qv::entries::test::kBoardA;
    const RunReport report = qv::run::runPatch(request(), harness.console);
    harness.mainQueue.drain();
    EXPECT_TRUE(report.succeeded());
    EXPECT_TRUE(anyStartsWith(lines(report, Color::Green),
                              "Layout 7 of Realtek ALC887 on your codec (Realtek ALC887 at address "
                              "0, " +
                                  (card / "codec#0").string() +
                                  ") fits: it routes 6 of the board's 6 wired analog pins."));
    for (const std::string& warning : lines(report, Color::Yellow)) {
        EXPECT_EQ(warning.find("fit"), std::string::npos) << warning;
    }
}

// A layout that fits but leaves wired pins out names them in yellow, and the next line says how
// to get a layout that routes them all, in the words of the front end the run is for.
TEST_F(CatalogueFitCheck, PinsTheLayoutLeavesOutAreNamedWithTheWayToRouteThem) {
    const struct {
        qv::output::FrontEnd frontEnd;
        const char* next;
    } cases[] = {
        {qv::output::FrontEnd::Terminal,
         "quorvane patch --codec-dump board.txt --layout N builds a layout that routes every "
         "wired pin."},
        {qv::output::FrontEnd::Window,
         "Open board.txt with File → Open Codec Dump… (or drop it onto the window) to build a "
         "layout that routes every wired pin."},
    };
    for (const auto& c : cases) {
        PatchRequest given = request();
        given.layout = 5;
        given.frontEnd = c.frontEnd;
        given.boardCodec = std::make_shared<const qv::codec::Codec>(
            qv::entries::test::board(qv::entries::test::kBoardA));
        given.boardCodecSource = "board.txt";
        const RunReport report = qv::run::runPatch(given, harness.console);
        harness.mainQueue.drain();
        EXPECT_TRUE(report.succeeded());
        EXPECT_TRUE(
            anyStartsWith(lines(report, Color::Green),
                          "Layout 5 of Realtek ALC887 on your codec (Realtek ALC887 at address "
                          "0, board.txt) fits: it routes 5 of the board's 6 wired analog pins."));
        const std::vector<std::string> warnings = lines(report, Color::Yellow);
        const auto notRouted = std::ranges::find_if(warnings, [](const std::string& line) {
            return line.starts_with(
                "Not routed by layout 5: 0x15 (Line Out at Ext Rear); nothing "
                "plays or records through them.");
        });
        ASSERT_NE(notRouted, warnings.end());
        ASSERT_NE(notRouted + 1, warnings.end());
        EXPECT_TRUE((notRouted + 1)->starts_with(c.next)) << *(notRouted + 1);
    }
}

// No codec of the entry's codec ID anywhere: nothing is said.
TEST_F(CatalogueFitCheck, NothingIsSaidWithoutTheUsersCodec) {
    const RunReport report = qv::run::runPatch(request(), harness.console);
    harness.mainQueue.drain();
    EXPECT_TRUE(report.succeeded());
    for (const auto& line : report.lines) {
        EXPECT_EQ(line.text.find("on your codec"), std::string::npos) << line.text;
    }
}

}  // namespace
