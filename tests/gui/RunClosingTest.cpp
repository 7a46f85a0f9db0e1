#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>

#include "gui/GuiTestSuites.h"
#include "gui/LaunchedSession.h"
#include "output/Staging.h"
#include "run/RunMessages.h"

namespace fs = std::filesystem;

namespace {

// Answers the question the window asks when it is closed during a run, with the button of that
// name, once it is shown.
void answerCloseQuestion(qv::gui::MainWindow& window, const char* button) {
    QTimer::singleShot(10, &window, [&window, button] {
        auto* box = window.findChild<QMessageBox*>("closeDuringRunBox");
        if (!box || !box->isVisible()) {
            answerCloseQuestion(window, button);
            return;
        }
        box->findChild<QPushButton*>(button)->click();
    });
}

// Holds a run in the middle of placing its outputs (the controller's hook) until it is let go, at
// the latest when the gate goes.
class PlacingGate {
  public:
    PlacingGate() : open_(opened_.get_future().share()) {}
    ~PlacingGate() { letGo(); }
    PlacingGate(const PlacingGate&) = delete;
    PlacingGate& operator=(const PlacingGate&) = delete;

    std::function<void()> hook() const {
        return [placing = placing_, open = open_] {
            *placing = true;
            open.wait();
        };
    }
    bool placing() const { return *placing_; }
    void letGo() {
        if (!letGo_) {
            letGo_ = true;
            opened_.set_value();
        }
    }

  private:
    std::shared_ptr<std::atomic<bool>> placing_ = std::make_shared<std::atomic<bool>>(false);
    std::promise<void> opened_;
    std::shared_future<void> open_;
    bool letGo_ = false;
};

// Starts a run of the catalogue's ALC887 with the layout the chooser offers.
void startRun(qv::test::LaunchedSession& s) {
    QVERIFY(qv::test::chooseItem(s.popUp("codecsPopupDesktops"), "Realtek ALC887"));
    QTRY_VERIFY(s.button("patchButton")->isEnabled());
    qv::test::click(s.button("patchButton"));
    QTRY_VERIFY(s.sheet("layoutIdChooserWindow")->isVisible());
    qv::test::click(s.button("layoutIdChooserOKbutton"));
}

}  // namespace

// Closing the window while a run is under way asks first; the run shows that it is working.
class RunClosingTest : public QObject {
    Q_OBJECT
  private slots:
    void closingDuringARunAsksFirst() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        AppDelegate& c = s.controller();
        QSignalSpy closed(&s.window(), &qv::gui::MainWindow::closed);
        auto* busy = s.widget<QProgressBar>("runProgress");
        QVERIFY(!busy->isVisible());
        QVERIFY(qv::test::chooseItem(s.popUp("codecsPopupDesktops"), "Realtek ALC887"));

        for (const bool stop : {false, true}) {
            // Held, the output folder keeps the run from placing its outputs: it stays under
            // way until the hold is let go.
            std::optional<qv::output::OutputFolderHold> held =
                qv::output::holdOutputFolder(s.env.paths.outputRoot);
            QTRY_VERIFY(s.button("patchButton")->isEnabled());
            qv::test::click(s.button("patchButton"));
            QTRY_VERIFY(s.sheet("layoutIdChooserWindow")->isVisible());
            qv::test::click(s.button("layoutIdChooserOKbutton"));
            QTRY_VERIFY(busy->isVisible());

            answerCloseQuestion(s.window(), stop ? "stopRunButton" : "keepRunningButton");
            s.window().close();
            QVERIFY(s.window().isVisible());
            QCOMPARE(closed.count(), 0);
            QCOMPARE(c.runState.load(), qv::RunState::Running);
            held.reset();
            QTRY_VERIFY_WITH_TIMEOUT(c.runState.load() == qv::RunState::Idle, 60000);
            QTRY_VERIFY(!busy->isVisible());
            if (!stop) {
                QVERIFY(c.lastRunCompleted);
                QVERIFY(s.window().isVisible());
                QVERIFY(fs::exists(s.env.paths.outputRoot / "10ec0887"));
                fs::remove_all(s.env.paths.outputRoot);
            }
        }
        // Stopped, the run placed nothing, and the window closed once it had ended.
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!c.lastRunCompleted);
        QVERIFY(!fs::exists(s.env.paths.outputRoot / "10ec0887"));
        QCOMPARE(qv::test::shownLineStartingWith(s.window().console(),
                                                 "The run was stopped before it placed")
                     .color,
                 QColor(Qt::white));
    }

    // Stop asked once the run has begun to place its outputs, or answered once it has ended: the
    // window waits for the run, says that its outputs were written and where, and closes.
    void stoppingOnceTheOutputsArePlacedSaysSo() {
        for (const bool endsWhileAsked : {false, true}) {
            qv::test::LaunchedSession s;
            QVERIFY(s.menusFilled);
            AppDelegate& c = s.controller();
            QSignalSpy closed(&s.window(), &qv::gui::MainWindow::closed);
            PlacingGate gate;
            c.whilePlacing = gate.hook();
            startRun(s);
            QTRY_VERIFY_WITH_TIMEOUT(gate.placing(), 60000);
            if (endsWhileAsked) {
                QTimer::singleShot(10, &s.window(), [&gate, &c] {
                    gate.letGo();
                    const bool ended = QTest::qWaitFor(
                        [&c] { return c.runState.load() == qv::RunState::Idle; }, 60000);
                    QVERIFY2(ended, "the run ends while the question is open");
                });
            }
            answerCloseQuestion(s.window(), "stopRunButton");
            s.window().close();
            const QString root = QString::fromStdString(s.env.paths.outputRoot.string());
            if (!endsWhileAsked) {
                QVERIFY(s.window().isVisible());
                QTRY_COMPARE(qv::test::shownLineStartingWith(s.window().console(),
                                                             "The run had already begun")
                                 .text,
                             "The run had already begun to place its outputs in " + root +
                                 ": the window closes when it has ended.");
                gate.letGo();
            }
            QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 60000);
            QVERIFY(c.lastRunCompleted);
            QVERIFY(fs::exists(s.env.paths.outputRoot / "10ec0887"));
            QTRY_COMPARE(
                qv::test::shownLineStartingWith(s.window().console(), "Closing the window").text,
                "Closing the window: " +
                    QString::fromStdString(qv::run::outputsWrittenNotice(root.toStdString())));
            QVERIFY(qv::test::shownLineStartingWith(s.window().console(), "Stopping the run")
                        .text.isEmpty());
        }
    }

    // The busy indicator goes in the same step as the run's summary shows, not a moment later.
    void theIndicatorGoesWithTheSummary() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        AppDelegate& c = s.controller();
        auto* busy = s.widget<QProgressBar>("runProgress");
        startRun(s);
        QTRY_VERIFY(busy->isVisible());
        const QString summary =
            "Written to " + QString::fromStdString(s.env.paths.outputRoot.string());
        QTRY_VERIFY_WITH_TIMEOUT(
            !qv::test::shownLineStartingWith(s.window().console(), summary).text.isEmpty(), 60000);
        QVERIFY(!busy->isVisible());
        QCOMPARE(c.runState.load(), qv::RunState::Idle);
    }
};

QV_GUI_TEST_SUITE(RunClosingTest);

#include "RunClosingTest.moc"
