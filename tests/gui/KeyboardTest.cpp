#include <QAction>
#include <QApplication>
#include <QImage>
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

    // The focused Patch is drawn with a ring of the focus colour; without the focus, none.
    void patchShowsThatItHasTheFocus() {
        qv::test::LaunchedSession s;
        s.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window()));
        auto* patch = s.widget<qv::gui::PushButton>("patchButton");
        auto ringPixels = [patch] {
            const QImage picture = patch->grab().toImage();
            int count = 0;
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, 1);
                count += qAbs(c.red() - qv::gui::focusColor().red()) < 40 &&
                         qAbs(c.green() - qv::gui::focusColor().green()) < 40 &&
                         qAbs(c.blue() - qv::gui::focusColor().blue()) < 40;
            }
            return count;
        };
        s.popUp("codecsPopupDesktops")->setFocus();
        QTRY_VERIFY(!patch->hasFocus());
        QCOMPARE(ringPixels(), 0);
        patch->setFocus();
        QTRY_VERIFY(patch->hasFocus());
        QVERIFY(ringPixels() > patch->width() / 2);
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
