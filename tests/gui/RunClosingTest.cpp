#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <optional>

#include "gui/GuiTestSuites.h"
#include "gui/LaunchedSession.h"
#include "output/Staging.h"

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
};

QV_GUI_TEST_SUITE(RunClosingTest);

#include "RunClosingTest.moc"
