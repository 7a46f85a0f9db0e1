#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "gui/GuiTestSuites.h"
#include "gui/LaunchedSession.h"

// The main window at its smallest size: every label shows whole, and the console does not
// reach into the drop hint below it.
class WindowSizeTest : public QObject {
    Q_OBJECT
  private slots:
    void theSmallestWindowShowsEveryLabelWhole() {
        qv::test::LaunchedSession s;
        AppDelegate& c = s.controller();
        // A long summary wraps into more lines at the smallest width.
        c.hardwareDetectionInfoTextField.setStringValue(
            std::string(40, 'x') + " " +
            "No audio codecs found on this machine. Choose your codec from the menus above, or "
            "open a codec dump (File → Open Codec Dump…) taken where the codec is.");
        s.window().resize(s.window().minimumSize());
        QTRY_COMPARE(s.window().size(), s.window().minimumSize());
        QApplication::processEvents();
        QPlainTextEdit* console = s.window().console();
        for (const char* name :
             {"hardwareDetectionInfoTextField", "outputFolderTextField", "dropHint"}) {
            auto* label = s.widget<QLabel>(name);
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), name);
        }
        auto* hint = s.widget<QLabel>("dropHint");
        QVERIFY(console->geometry().bottom() < hint->geometry().top());
        QVERIFY(console->height() >= console->minimumHeight());
        QVERIFY(hint->geometry().bottom() <= hint->parentWidget()->rect().bottom());
    }
};

QV_GUI_TEST_SUITE(WindowSizeTest);

#include "WindowSizeTest.moc"
