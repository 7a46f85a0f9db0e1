#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "output/PatchRunFixture.h"
#include "output/Staging.h"
#include "plist/Codec.h"
#include "run/RunControl.h"
#include "run/RunMessages.h"

namespace {

namespace fs = std::filesystem;
using qv::Color;
using qv::plist::Dictionary;

// While a run is under way, every action that would change what it uses is refused with the
// run-under-way line, and the run goes on with what it was started with.
struct RunUnderWay : qv::test::PatchRunFixture {
    fs::path source;
    fs::path otherBundle;
    std::string cloverConfig;

    void SetUp() override {
        PatchRunFixture::SetUp();
        source = sampleBundle("2.4.1");
        otherBundle = sampleBundle("2.2.5", "other");
        cloverConfig = (env.root / "config.plist").string();
        ASSERT_TRUE(qv::plist::writeFile(cloverConfig, Dictionary{{"GUI", Dictionary{}}}).ok());
        drop({source.string()});
        choose(app->codecsPopupDesktops, "Realtek ALC887");
    }

    // Counts the refusals the console shows (the run clears the console on its way).
    struct Refusals : qv::ConsoleSink {
        int count = 0;
        void append(const qv::ConsoleLine& line) override {
            count += line ==
                     qv::ConsoleLine{std::string(qv::run::kRunUnderWayMessage) + "\n", Color::Red};
        }
        void clear() override {}
    };

    // Fires every action that changes what a run uses; answers how many were refused.
    int fireEveryAction() {
        auto refusals = std::make_shared<Refusals>();
        app->console.addSink(refusals);
        app->codecsPopupLaptops.selectItemAtIndex(1);
        app->popupPressed(&app->codecsPopupLaptops);
        app->codecsPopupDesktops.selectItemAtIndex(2);
        app->popupPressed(&app->codecsPopupDesktops);
        app->fullCodecsListPopup.selectItemAtIndex(1);
        app->fullCodecsListPopupPressed(&app->fullCodecsListPopup);
        app->moreThanOneCodecPopupPressed(&app->moreThanOneCodecPopup);
        app->prepareForDragOperation({otherBundle.string(), cloverConfig});
        app->openCodecDump(cloverConfig);
        app->showfullCodecsListWindow();
        app->fullCodecsListTextField.setStringValue("10ec0269");
        app->endfullCodecsListWindow(&app->goButton);
        app->endfullCodecsListWindow(&app->abortButton);
        app->setBootLoaders(qv::BootLoaders::Clover);
        app->create(&app->patchButton);
        app->mainQueue.drain();
        app->console.removeSink(refusals);
        return refusals->count;
    }

    void expectNothingChanged() {
        EXPECT_EQ(app->choosenCodec, "Realtek ALC887");
        EXPECT_EQ(app->target_id, "10ec0887");
        EXPECT_EQ(app->codecsPopupDesktops.titleOfSelectedItem(), "Realtek ALC887");
        EXPECT_EQ(app->codecsPopupLaptops.indexOfSelectedItem(), 0);
        EXPECT_EQ(app->bootLoaders, qv::BootLoaders::CloverAndOpenCore);
        EXPECT_FALSE(app->isCloverConfig);
        EXPECT_FALSE(app->codecDump);
        EXPECT_FALSE(app->fullCodecsListWindow.isSheetShown());
    }
};

TEST_F(RunUnderWay, EveryActionIsRefusedWhileTheChooserWaitsAndWhileTheWorkerRuns) {
    app->create(&app->patchButton);
    ASSERT_TRUE(
        app->mainQueue.runUntil([this] { return app->layoutIdChooserWindow.isSheetShown(); }));
    EXPECT_EQ(fireEveryAction(), 11);
    expectNothingChanged();
    EXPECT_EQ(app->AppleHDApath, source.string());

    app->endLayoutIdChooserWindow(&app->layoutIdChooserOKbutton);
    EXPECT_EQ(app->runState, qv::RunState::Running);
    EXPECT_EQ(fireEveryAction(), 11) << "the worker's state is set to idle only on the main queue";
    expectNothingChanged();
    finishRun();

    ASSERT_TRUE(app->lastRunCompleted) << qv::test::describe(lines());
    EXPECT_TRUE(fs::is_directory(versionFolder("10ec0887", "2.4.1fc1") / "Clover"));
    EXPECT_TRUE(fs::is_directory(versionFolder("10ec0887", "2.4.1fc1") / "OpenCore"));
    EXPECT_FALSE(fs::exists(env.paths.outputRoot / "10ec0269"));
    EXPECT_EQ(app->AppleHDApath, source.string())
        << "a completed run keeps the driver bundle where the system has none";
}

// A run asked to stop (the window closed during it) places none of its outputs: the output
// folder stays as it was, and the run ends without a red line.
TEST_F(RunUnderWay, AStoppedRunPlacesNothing) {
    app->create(&app->patchButton);
    ASSERT_TRUE(
        app->mainQueue.runUntil([this] { return app->layoutIdChooserWindow.isSheetShown(); }));
    {
        // Held, the output folder keeps the run from placing its outputs until it is let go.
        const qv::output::OutputFolderHold held =
            qv::output::holdOutputFolder(env.paths.outputRoot);
        app->endLayoutIdChooserWindow(&app->layoutIdChooserOKbutton);
        app->stopRun();
    }
    finishRun();
    EXPECT_FALSE(app->lastRunCompleted);
    EXPECT_FALSE(fs::exists(env.paths.outputRoot / "10ec0887"));
    EXPECT_TRUE(logged("The run was stopped before it placed its outputs."))
        << qv::test::describe(lines());
    EXPECT_TRUE(redLines().empty()) << qv::test::describe(lines());
    EXPECT_EQ(lines().back(), nothingWritten());
}

// A stop that comes once the run has begun to place its outputs cannot take them back: the run
// goes on to its end, and the controller says what was written, at the stop and at the end. The
// run is held in the middle of placing until the stop has been asked.
TEST_F(RunUnderWay, AStopOnceThePlacingBeganSaysTheOutputsWereWritten) {
    std::atomic<bool> placing{false};
    std::promise<void> stopAsked;
    app->whilePlacing = [&placing, asked = stopAsked.get_future().share()] {
        placing = true;
        asked.wait();
    };
    app->create(&app->patchButton);
    ASSERT_TRUE(
        app->mainQueue.runUntil([this] { return app->layoutIdChooserWindow.isSheetShown(); }));
    app->endLayoutIdChooserWindow(&app->layoutIdChooserOKbutton);
    EXPECT_FALSE(app->runProgress.isHidden());
    ASSERT_TRUE(app->mainQueue.runUntil([&placing] { return placing.load(); }));
    EXPECT_EQ(app->stopRun(), qv::run::RunControl::Answer::TooLate);
    stopAsked.set_value();
    finishRun();

    const std::string root = env.paths.outputRoot.string();
    EXPECT_TRUE(app->lastRunCompleted);
    EXPECT_TRUE(fs::is_directory(env.paths.outputRoot / "10ec0887"));
    EXPECT_TRUE(logged("The run had already begun to place its outputs in " + root +
                       ": the window closes when it has ended."))
        << qv::test::describe(lines());
    EXPECT_TRUE(logged("Closing the window: " + qv::run::outputsWrittenNotice(root)));
    EXPECT_FALSE(
        logged("Stopping the run: none of its outputs is placed, and the window closes "
               "when it has ended."));
    EXPECT_TRUE(app->runProgress.isHidden());
}

// A run that ended while the user was asked whether to stop it: the answer says what it left.
TEST_F(RunUnderWay, AStopAfterTheRunEndedSaysWhatItLeft) {
    app->create(&app->patchButton);
    finishRun();
    ASSERT_TRUE(app->lastRunCompleted) << qv::test::describe(lines());
    EXPECT_EQ(app->stopRun(), qv::run::RunControl::Answer::TooLate);
    app->mainQueue.drain();
    EXPECT_TRUE(logged("Closing the window: " +
                       qv::run::outputsWrittenNotice(env.paths.outputRoot.string())))
        << qv::test::describe(lines());
}

}  // namespace
