#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>

#include "gui/GuiTestSuites.h"
#include "gui/LaunchedSession.h"
#include "selection/WebPages.h"

// Stands in for the browser: receives the addresses the desktop services would open.
class Browser : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> opened;
  public slots:
    void open(const QUrl& url) { opened << url; }
};

// The window's menus and its closing.
class MenusTest : public QObject {
    Q_OBJECT
  private slots:
    void webPagesOpenInTheBrowser() {
        qv::test::LaunchedSession s;
        Browser browser;
        QDesktopServices::setUrlHandler("https", &browser, "open");
        qv::test::menuAction(s.window(), "Download Page")->trigger();
        qv::test::menuAction(s.window(), "Request a Patch for a New Codec")->trigger();
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(browser.opened, (QList<QUrl>{QUrl(qv::selection::kDownloadPage),
                                              QUrl(qv::selection::kPatchRequestPage)}));
    }

    void theAudioInformationFromTheToolsMenu() {
        qv::test::LaunchedSession s;
        qv::test::menuAction(s.window(), "Audio Information…")->trigger();
        QTRY_VERIFY(s.sheet("AudioInfoWindow")->isVisible());
    }

    // Quit in the File menu closes the window, which tells the application to quit.
    void quitClosesTheWindow() {
        qv::test::LaunchedSession s;
        QSignalSpy closed(&s.window(), &qv::gui::MainWindow::closed);
        qv::test::menuAction(s.window(), "Quit")->trigger();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!s.window().isVisible());
    }
};

QV_GUI_TEST_SUITE(MenusTest);

#include "MenusTest.moc"
