/*
 * Drives the patch flow through the main window's widgets as a user would, and checks the
 * controller's fields, the console's line colours and the folders written under the output root.
 * Each slot builds its own LaunchedSession, so no state carries from one test to the next. The
 * full run goes from choosing a desktop codec, through the modal layout chooser, to a finished run
 * with its kext folders on disk. The two shorter cases check that Cancel in the chooser and a
 * click with no codec chosen leave the run state Idle and the button usable.
 */
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "gui/GuiTestSuites.h"
#include "gui/LaunchedSession.h"

namespace fs = std::filesystem;
using qv::test::shownLineStartingWith;

// A standard run as a user makes it: a desktop entry, the patch button, the layout chooser.
class PatchRunTest : public QObject {
    Q_OBJECT
  private slots:
    void desktopRunThroughTheChooser() {
        qv::test::LaunchedSession s;
        // Both session flags must hold first, so a failure below points at the flow and not at the
        // setup.
        QVERIFY(s.sampleWritten);
        QVERIFY(s.menusFilled);
        AppDelegate& c = s.controller();
        QAbstractButton* patch = s.button("patchButton");

        QVERIFY(qv::test::chooseItem(s.popUp("codecsPopupDesktops"), "Realtek ALC887"));
        QCOMPARE(s.popUp("codecsPopupDesktops")->currentText(), QString("Realtek ALC887"));
        // A desktop choice leaves the laptop popup at its first item and sets the controller's
        // target to that entry's ID string.
        QCOMPARE(s.popUp("codecsPopupLaptops")->currentIndex(), 0);
        QCOMPARE(c.target_id, std::optional<std::string>("10ec0887"));

        qv::test::click(patch);
        QDialog* chooser = s.sheet("layoutIdChooserWindow");
        QTRY_VERIFY(chooser->isVisible());
        QVERIFY(chooser->isModal());
        QCOMPARE(chooser->windowModality(), Qt::WindowModal);
        // While the chooser is open the patch button stays disabled, so no second run can be
        // started from it.
        QVERIFY(!patch->isEnabled());
        auto* field = s.widget<QLineEdit>("layoutIdChooserTextfield");
        QVERIFY2(!field->isVisible(), "the menu alone shows the layout");
        QVERIFY(s.popUp("layoutIdPopup")->isVisible());
        // This entry's menu starts at "5"; picking "7" below is what _layoutChoosen must report
        // after the run.
        QCOMPARE(s.popUp("layoutIdPopup")->currentText(), QString("5"));

        QVERIFY(qv::test::chooseItem(s.popUp("layoutIdPopup"), "7"));
        QCOMPARE(s.popUp("layoutIdPopup")->currentText(), QString("7"));
        qv::test::click(s.button("layoutIdChooserOKbutton"));
        QTRY_VERIFY(!chooser->isVisible());

        // A whole run takes far longer than QTRY's default wait, so this polls for up to 60000 ms,
        // and both conditions must hold at the same poll.
        QTRY_VERIFY_WITH_TIMEOUT(c.runState == qv::RunState::Idle && patch->isEnabled(), 60000);
        QVERIFY(c.lastRunCompleted);
        QCOMPARE(c._layoutChoosen, std::optional<std::int64_t>(7));

        QPlainTextEdit* console = s.window().console();
        const QColor green(Qt::green);
        // Each stage of a good run must appear in green; lines are matched by their start only.
        QCOMPARE(shownLineStartingWith(console, "config.plist created").color, green);
        QCOMPARE(shownLineStartingWith(console, "DUVIdovezi.kext created with layout-id 7!").color,
                 green);
        QCOMPARE(shownLineStartingWith(console, "AppleHDA binary succesfully patched!").color,
                 green);
        QCOMPARE(shownLineStartingWith(console, "aDummyHDA.kext generated successfully").color,
                 green);
        const auto lines = qv::test::shownLines(console);
        QVERIFY(std::none_of(lines.begin(), lines.end(), [](const qv::test::ShownLine& l) {
            return l.color == QColor(Qt::red);
        }));
        // The run ends with the white notice that the driver path is back at the system's.
        auto last = std::find_if(lines.rbegin(), lines.rend(),
                                 [](const qv::test::ShownLine& l) { return !l.text.isEmpty(); });
        // The reverse search skips trailing empty lines, and this guard keeps the dereference
        // below from running on an empty console.
        QVERIFY(last != lines.rend());
        QCOMPARE(last->color, QColor(Qt::white));

        // Outputs sit under outputRoot, then the target ID, then the driver version of the last
        // report, so 10ec0887 with version V gives outputRoot/10ec0887/V.
        const fs::path version = s.env.paths.outputRoot / "10ec0887" / c.lastReport->driverVersion;
        QVERIFY(!c.lastReport->driverVersion.empty());
        QVERIFY(fs::is_directory(version / "full Patched AppleHDA" / "AppleHDA.kext"));
        // The enabler's folder carries the chosen layout, so 7 gives DUVIdovezi7.
        QVERIFY(fs::is_directory(s.env.paths.outputRoot / "DUVIdovezi7" / "DUVIdovezi.kext"));
    }

    // Cancel in the layout chooser closes it and starts nothing.
    void cancelInTheChooserStartsNothing() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        AppDelegate& c = s.controller();
        QVERIFY(qv::test::chooseItem(s.popUp("codecsPopupDesktops"), "Realtek ALC887"));
        qv::test::click(s.button("patchButton"));
        QDialog* chooser = s.sheet("layoutIdChooserWindow");
        QTRY_VERIFY(chooser->isVisible());
        qv::test::click(s.button("layoutIdChooserCancelButton"));
        QTRY_VERIFY(!chooser->isVisible());
        QTRY_VERIFY(s.button("patchButton")->isEnabled());
        QCOMPARE(c.runState.load(), qv::RunState::Idle);
        QVERIFY(!c.lastRunCompleted);
        // A cancelled run must not create even the output root.
        QVERIFY(!fs::exists(s.env.paths.outputRoot));
        QCOMPARE(shownLineStartingWith(s.window().console(), "Patch run cancelled").color,
                 QColor(Qt::white));
    }

    // With nothing chosen the button refuses in red and no sheet opens.
    void patchWithNothingChosen() {
        qv::test::LaunchedSession s;
        // No popup has been touched in this session, so no codec is chosen when the button is
        // clicked.
        qv::test::click(s.button("patchButton"));
        QPlainTextEdit* console = s.window().console();
        QTRY_COMPARE(shownLineStartingWith(console, "You need to select a codec!").color,
                     QColor(Qt::red));
        // The sheet exists but stays hidden when the click is refused.
        QVERIFY(!s.sheet("layoutIdChooserWindow")->isVisible());
        QTRY_VERIFY(s.button("patchButton")->isEnabled());
    }
};

QV_GUI_TEST_SUITE(PatchRunTest);

#include "PatchRunTest.moc"
