/*
 * Exercises the codec graph window, which reads a codec dump into a picture of the codec and a pin
 * table below it. Most tests build the window directly and open the handmade fixture; the zoom
 * test then drives its ZoomableSvgView with synthetic wheel, key and mouse events sent through the
 * helpers above the class. Other tests check the pin table's column widths, the codec chooser for
 * a dump holding several codecs, the report on a dump that cannot be read, and a launched
 * session's Tools menu.
 */
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <fstream>

#include "codec/CodecTexts.h"
#include "gui/CodecGraphWindow.h"
#include "gui/GuiTestSuites.h"
#include "gui/LaunchedSession.h"
#include "gui/ZoomableSvgView.h"
#include "support/TemporaryFolder.h"

namespace {

using qv::gui::ZoomableSvgView;

// The picture shows whole in the view: no larger than the view, as large as one side allows.
bool showsWhole(const ZoomableSvgView& view) {
    // The view counts as fitted only when the picture fits inside the viewport and reaches one
    // side within a pixel, with no scroll bar shown. For example, a 600x450 picture in an 800x450
    // room passes because its height slack is 0.
    const QSize picture = view.picture()->size();
    const QSize room = view.maximumViewportSize();
    return picture.width() <= room.width() && picture.height() <= room.height() &&
           (room.width() - picture.width() <= 1 || room.height() - picture.height() <= 1) &&
           !view.horizontalScrollBar()->isVisible() && !view.verticalScrollBar()->isVisible();
}

// sendEvent delivers the event at once, so the scroll values can be read straight after. The
// changing button is always LeftButton; held is the button state after the event, so a release
// passes NoButton.
void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void ctrlWheel(ZoomableSvgView* view, QPoint at, int notches) {
    // 120 units of angle delta make one standard wheel notch, and positive notches turn the wheel
    // up. The Control modifier makes the wheel zoom rather than scroll.
    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
}

}  // namespace

// Tools -> Codec Graph…: the picture of a dump's codec above its pin table.
class CodecGraphTest : public QObject {
    Q_OBJECT
  private slots:
    // The handmade fixture has five pins. Row 0 is pin 0x14, whose path runs through 0x0c to 0x02.
    // Row 3 has no path, so its cell is empty.
    void showsThePictureAndThePinTable() {
        qv::gui::CodecGraphWindow window;
        QVERIFY(window.openDump(QString::fromStdString(qv::test::codecFixture("handmade.txt"))));
        window.show();
        QVERIFY(window.picture()->renderer()->isValid());
        QVERIFY(window.picture()->width() > 100);
        // The codec chooser stays hidden when the dump holds a single codec.
        QVERIFY(window.codecChoice()->isHidden());
        QTableWidget* table = window.pinTable();
        QCOMPARE(table->rowCount(), 5);
        QCOMPARE(table->item(0, 0)->text(), QString("0x14"));
        QCOMPARE(table->item(0, 1)->text(), QString("0x01014010"));
        QCOMPARE(table->item(0, 4)->text(), QString("Line Out"));
        QCOMPARE(table->item(0, 10)->text(), QString("0x2"));
        QCOMPARE(table->item(0, 11)->text(), QString("0x14 -> 0x0c -> 0x02"));
        QCOMPARE(table->item(2, 11)->text(), QString("0x08 -> 0x22 -> 0x18"));
        QCOMPARE(table->item(3, 11)->text(), QString(""));
        QVERIFY(window.status()->text().contains("Realtek ALC887"));
    }

    // Opened, the graph is fitted to the window, and stays so as the window is resized; Ctrl
    // with the wheel zooms about the pointer, Ctrl +/- and the buttons zoom, dragging scrolls,
    // Fit shows it whole again.
    void opensFittedAndZoomsScrollsAndFits() {
        qv::gui::CodecGraphWindow window;
        // The window is shown and activated before the dump opens, so the opening fit is measured
        // against a live viewport and the key clicks below reach the window.
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(window.openDump(QString::fromStdString(qv::test::codecFixture("handmade.txt"))));
        ZoomableSvgView* view = window.pictureView();
        QVERIFY(view->isFitted());
        QVERIFY(showsWhole(*view));
        const double fitted = view->zoom();
        window.resize(window.width() + 300, window.height() + 200);
        // The resize is applied through the event loop, so the refit can only be polled for.
        QTRY_VERIFY(view->zoom() > fitted);
        QVERIFY(showsWhole(*view));

        const double before = view->zoom();
        // Each wheel notch multiplies the zoom by 1.25, so two notches give 1.5625 times the
        // starting zoom.
        ctrlWheel(view, view->viewport()->rect().center(), 2);
        QCOMPARE(view->zoom(), before * 1.25 * 1.25);
        QVERIFY(!view->isFitted());
        QTest::keyClick(&window, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(view->zoom(), before * 1.25);
        QTest::keyClick(&window, Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_Equal, Qt::ControlModifier);
        QTest::mouseClick(window.findChild<QPushButton*>("zoomIn"), Qt::LeftButton);
        QCOMPARE(view->zoom(), before * 1.25 * 1.25 * 1.25 * 1.25);
        // The label shows the zoom rounded to whole percent, so a zoom of 2.4414 reads "244 %".
        QCOMPARE(window.findChild<QLabel*>("zoomLevel")->text(),
                 QString("%1 %").arg(std::lround(view->zoom() * 100)));
        // The picture must now be larger than the viewport, so the drag below has room to scroll.
        QVERIFY(view->horizontalScrollBar()->maximum() > 100);
        QVERIFY(view->verticalScrollBar()->maximum() > 100);

        // A drag moves the picture with the pointer.
        view->horizontalScrollBar()->setValue(0);
        view->verticalScrollBar()->setValue(0);
        QWidget* port = view->viewport();
        // The drag goes from (200,200) to (120,140), a pointer travel of -80 and -60. The picture
        // follows the pointer, so the scroll bars move from 0 to 80 and 60. The middle move checks
        // that steps add up.
        sendMouse(port, QEvent::MouseButtonPress, QPoint(200, 200), Qt::LeftButton);
        sendMouse(port, QEvent::MouseMove, QPoint(150, 170), Qt::LeftButton);
        sendMouse(port, QEvent::MouseMove, QPoint(120, 140), Qt::LeftButton);
        sendMouse(port, QEvent::MouseButtonRelease, QPoint(120, 140), Qt::NoButton);
        QCOMPARE(view->horizontalScrollBar()->value(), 80);
        QCOMPARE(view->verticalScrollBar()->value(), 60);

        // Zooming about the pointer keeps the point under it in place.
        const QPoint pointer(300, 150);
        // Dividing by the zoom gives the unscaled picture point under the pointer. Zooming out one
        // notch about that pointer must keep this point within 2 units.
        const QPointF under = QPointF(view->picture()->mapFrom(port, pointer)) / view->zoom();
        ctrlWheel(view, pointer, -1);
        const QPointF after = QPointF(view->picture()->mapFrom(port, pointer)) / view->zoom();
        QVERIFY(std::abs(after.x() - under.x()) < 2 && std::abs(after.y() - under.y()) < 2);

        // Forty notches at 1.25 each go far past the limit, so the zoom must stop at kMaxZoom.
        for (int i = 0; i < 40; ++i) {
            ctrlWheel(view, pointer, 1);
        }
        QCOMPARE(view->zoom(), ZoomableSvgView::kMaxZoom);
        // Ctrl+0 refits the picture from any zoom.
        QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
        QVERIFY(view->isFitted());
        QVERIFY(showsWhole(*view));
        const double refitted = view->zoom();
        // Zooming out ends the fitted state. Because the window size has not changed, Fit must
        // then restore exactly the earlier fitted zoom.
        QTest::mouseClick(window.findChild<QPushButton*>("zoomOut"), Qt::LeftButton);
        QVERIFY(!view->isFitted());
        QTest::mouseClick(window.findChild<QPushButton*>("fitToWindow"), Qt::LeftButton);
        QCOMPARE(view->zoom(), refitted);
        QVERIFY(showsWhole(*view));
    }

    // Each column of the pin table opens as wide as its content, the Path column in full in a
    // window of the size it opens at, and each can be widened.
    void thePinTableShowsEveryColumnInFull() {
        qv::gui::CodecGraphWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.openDump(QString::fromStdString(qv::test::codecFixture("handmade.txt"))));
        QTableWidget* table = window.pinTable();
        // The width of a column's widest cell (public through the item view).
        const QAbstractItemView* cells = table;
        QHeaderView* header = table->horizontalHeader();
        for (int c = 0; c < table->columnCount(); ++c) {
            QVERIFY2(header->sectionSize(c) >= cells->sizeHintForColumn(c),
                     qPrintable(table->horizontalHeaderItem(c)->text()));
            QCOMPARE(header->sectionResizeMode(c), QHeaderView::Interactive);
        }
        const int path = table->columnCount() - 1;
        QCOMPARE(table->horizontalHeaderItem(path)->text(), QString("Path"));
        // The Path column, which is the last one, must end inside the viewport at the window's
        // opening size.
        QVERIFY(header->sectionViewportPosition(path) + cells->sizeHintForColumn(path) <=
                table->viewport()->width());
        QTRY_VERIFY(!table->horizontalScrollBar()->isVisible());
        // With Interactive resize mode a column can be widened past its content, here to 400. The
        // Path cell also carries its full text as a tooltip.
        header->resizeSection(4, 400);
        QCOMPARE(header->sectionSize(4), 400);
        QCOMPARE(table->item(0, path)->toolTip(), QString("0x14 -> 0x0c -> 0x02"));
    }

    void offersEveryCodecOfADumpWithSeveral() {
        qv::test::TemporaryFolder folder;
        const auto dump = folder / "alsa-info.txt";
        // The dump holds an HDMI codec first and the handmade codec second. The chooser opens on
        // index 1, the handmade codec, and index 0 shows the HDMI codec's single Digital Out pin.
        std::ofstream(dump) << qv::test::hdmiCodecText(3) << qv::test::handmadeCodecText();
        qv::gui::CodecGraphWindow window;
        QVERIFY(window.openDump(QString::fromStdString(dump.string())));
        QVERIFY(!window.codecChoice()->isHidden());
        QCOMPARE(window.codecChoice()->count(), 2);
        QCOMPARE(window.codecChoice()->currentIndex(), 1);
        window.codecChoice()->setCurrentIndex(0);
        QCOMPARE(window.pinTable()->rowCount(), 1);
        QCOMPARE(window.pinTable()->item(0, 4)->text(), QString("Digital Out"));
        QVERIFY(window.picture()->renderer()->isValid());
    }

    void saysWhyADumpCannotBeRead() {
        qv::test::TemporaryFolder folder;
        const auto dump = folder / "broken.txt";
        std::ofstream(dump) << "Codec: Broken\nAddress: 42\n";
        qv::gui::CodecGraphWindow window;
        // A good dump is opened first, so the failed open must also clear the earlier pin table
        // and picture. The error names the line and the address text that could not be read.
        QVERIFY(window.openDump(QString::fromStdString(qv::test::codecFixture("handmade.txt"))));
        QVERIFY(!window.openDump(QString::fromStdString(dump.string())));
        QVERIFY(window.status()->text().contains("line 2: the codec address \"42\""));
        QCOMPARE(window.pinTable()->rowCount(), 0);
        QVERIFY(!window.picture()->renderer()->isValid());
    }

    void theToolsMenuOffersIt() {
        qv::test::LaunchedSession s;
        QVERIFY(qv::test::menuAction(s.window(), "Codec Graph…") != nullptr);
        // Two calls return the same pointer, so the menu reuses one graph window.
        QCOMPARE(s.window().codecGraphWindow(), s.window().codecGraphWindow());
    }
};

// Registers the class with the GUI test runner.
QV_GUI_TEST_SUITE(CodecGraphTest);

#include "CodecGraphTest.moc"
