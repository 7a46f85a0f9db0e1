#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "gui/GuiTestSuites.h"
#include "gui/LaunchedSession.h"
#include "gui/Palette.h"
#include "gui/PushButton.h"

// The main window without a mouse: Tab reaches Patch, which shows that it has the focus, and
// Return, Enter or the File menu's Patch (Ctrl+P) start a run.
class KeyboardTest : public QObject {
    Q_OBJECT
  private slots:
    void tabReachesPatchAfterTheMenus() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        s.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window()));
        QWidget* desktops = s.popUp("codecsPopupDesktops");
        desktops->setFocus();
        QTRY_VERIFY(desktops->hasFocus());
        const char* const path[] = {"codecsPopupLaptops", "patchButton", "infoButton", "textView"};
        for (const char* next : path) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), QString(next));
        }
    }

    // Every stop on the keyboard's path is drawn with a ring of the focus colour while it has
    // the focus (along its top edge); without the focus, none.
    void everyStopShowsThatItHasTheFocus() {
        qv::test::LaunchedSession s;
        s.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window()));
        auto ringPixels = [](QWidget* stop) {
            const QImage picture = stop->grab().toImage();
            int count = 0;
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    count += qAbs(c.red() - qv::gui::focusColor().red()) < 40 &&
                             qAbs(c.green() - qv::gui::focusColor().green()) < 40 &&
                             qAbs(c.blue() - qv::gui::focusColor().blue()) < 40;
                }
            }
            return count;
        };
        for (const char* name : {"patchButton", "infoButton", "textView"}) {
            QWidget* stop = s.widget<QWidget>(name);
            s.popUp("codecsPopupDesktops")->setFocus();
            QTRY_VERIFY(!stop->hasFocus());
            QVERIFY2(ringPixels(stop) == 0, name);
            stop->setFocus();
            QTRY_VERIFY(stop->hasFocus());
            QVERIFY2(ringPixels(stop) > stop->width() / 4, name);
        }
    }

    // The arrow keys on the closed desktop menu open it and choose nothing; the item is chosen
    // when Return confirms it in the open menu.
    void aMenuChoosesWhenTheChoiceIsConfirmed() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        AppDelegate& c = s.controller();
        s.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window()));
        qv::gui::PopUpButton* desktops = s.popUp("codecsPopupDesktops");
        desktops->setFocus();
        QTRY_VERIFY(desktops->hasFocus());
        QTest::keyClick(desktops, Qt::Key_Down);
        QTRY_VERIFY(desktops->view()->isVisible());
        QCOMPARE(desktops->currentIndex(), 0);
        QVERIFY(!c.choosenCodec);
        QAbstractItemView* menu = desktops->view();
        const int alc892 = desktops->findText("Realtek ALC892");
        QVERIFY(alc892 > 0);
        for (int i = 0; i < alc892; ++i) {
            QTest::keyClick(menu, Qt::Key_Down);
        }
        QVERIFY(!c.choosenCodec);
        QVERIFY(!s.sheet("multipleCodecsWindow")->isVisible());
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(c.choosenCodec, std::optional<std::string>("Realtek ALC892"));
        QTRY_VERIFY(s.sheet("multipleCodecsWindow")->isVisible());
        qv::test::click(s.button("multipleCodecsCancelButton"));
        QTRY_VERIFY(!s.sheet("multipleCodecsWindow")->isVisible());
    }

    // Ctrl+Home and Ctrl+End scroll the console to its start and its end.
    void theConsoleScrollsToItsEnds() {
        qv::test::LaunchedSession s;
        AppDelegate& c = s.controller();
        for (int i = 0; i < 200; ++i) {
            c.appendText("line " + std::to_string(i));
        }
        QPlainTextEdit* console = s.window().console();
        QScrollBar* bar = console->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
        QTest::keyClick(console, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(bar->value(), bar->minimum());
        QTest::keyClick(console, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(bar->value(), bar->maximum());
    }

    // Each key starts the run of the codec chosen: the layout chooser opens; cancelling it ends
    // the run before the next key.
    void returnEnterAndTheMenuStartARun() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        AppDelegate& c = s.controller();
        s.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window()));
        QVERIFY(qv::test::chooseItem(s.popUp("codecsPopupDesktops"), "Realtek ALC887"));
        QAction* patchAction = qv::test::menuAction(s.window(), "Patch");
        QVERIFY(patchAction);
        QCOMPARE(patchAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QDialog* chooser = s.sheet("layoutIdChooserWindow");
        const std::function<void()> starts[] = {
            [&] { QTest::keyClick(s.button("patchButton"), Qt::Key_Return); },
            [&] { QTest::keyClick(s.popUp("codecsPopupLaptops"), Qt::Key_Enter); },
            [&] { patchAction->trigger(); },
        };
        for (const auto& start : starts) {
            QTRY_VERIFY(s.button("patchButton")->isEnabled());
            s.button("patchButton")->setFocus();
            start();
            QTRY_VERIFY(chooser->isVisible());
            qv::test::click(s.button("layoutIdChooserCancelButton"));
            QTRY_VERIFY(!chooser->isVisible());
            QTRY_COMPARE(c.runState.load(), qv::RunState::Idle);
        }
    }
};

QV_GUI_TEST_SUITE(KeyboardTest);

#include "KeyboardTest.moc"
