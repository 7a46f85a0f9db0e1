/*
 * Pixel tests of the dark-styled PushButton and PopUpButton. Each test builds a widget at a fixed
 * size and grabs it offscreen into an ARGB32 image. It then checks chosen pixels against the bezel
 * grey and the light outline grey within a small tolerance. Titles and chevrons are found by
 * counting nearly white pixels in small rectangles. The dark style is applied once before any test
 * runs, so every widget is painted with it.
 */
#include <QAbstractItemView>
#include <QImage>
#include <QTest>

#include "gui/DarkStyle.h"
#include "gui/GuiTestSuites.h"
#include "gui/PopUpButton.h"
#include "gui/PushButton.h"

namespace {

// 0.167 × 255 = 42.6, which rounds to 43 on each channel.
const QColor kBezel(43, 43, 43);  // calibrated (0.167, 0.167, 0.167)
const QColor kLightGray(170, 170, 170);

// Alpha is ignored and each channel may differ by up to the tolerance; for example, (45, 41, 43)
// is near kBezel at the default of 3.
bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// How many pixels of a rectangle are nearly white.
int whitePixels(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Both the bottom and right edges are inclusive, so QRect(40, 8, 40, 16) covers x 40
            // to 79 and y 8 to 23, which is 640 pixels. The alpha test keeps transparent pixels
            // out of the count.
            count += c.alpha() > 200 && c.red() > 200 && c.green() > 200 && c.blue() > 200;
        }
    }
    return count;
}

QImage picture(QWidget& widget) {
    // The conversion gives every picture an alpha channel, so pixels left unpainted read with
    // alpha 0.
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

class PaintingTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { qv::gui::applyDarkStyle(); }

    // The bezel is inset by 2 with the thinnest light grey outline; outside it nothing is drawn.
    void pushButtonBezelDarkOrLightGreyWhenPressed() {
        qv::gui::PushButton button("Patch");
        button.setFixedSize(120, 32);
        QImage released = picture(button);
        // Column 0 lies outside the 2-pixel inset, so a nonzero alpha there would mean the bezel
        // spills to the edge.
        QCOMPARE(released.pixelColor(0, 16).alpha(), 0);
        const QColor outline = released.pixelColor(1, 16);  // the line straddles pixels 1 and 2
        QVERIFY(outline.alpha() > 0 && near(outline, kLightGray));
        // Column 6 is inside the outline, where the released bezel fill shows.
        QVERIFY(near(released.pixelColor(6, 16), kBezel));
        QVERIFY2(whitePixels(released, QRect(40, 8, 40, 16)) > 10, "a white title in the middle");

        // setDown paints the pressed state without sending any mouse events.
        button.setDown(true);
        QImage pressed = picture(button);
        QVERIFY(near(pressed.pixelColor(6, 16), kLightGray));
        QCOMPARE(pressed.pixelColor(0, 16).alpha(), 0);
    }

    void pushButtonTitleTakesItsColour() {
        qv::gui::PushButton button("Generate");
        button.setFixedSize(120, 32);
        button.setTitleColor(Qt::red);
        QImage image = picture(button);
        bool red = false;
        // The scan covers x 20 to 99 and y 8 to 23 and stops at the first strongly red pixel.
        for (int x = 20; x < 100 && !red; ++x) {
            for (int y = 8; y < 24 && !red; ++y) {
                const QColor c = image.pixelColor(x, y);
                red = c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        }
        QVERIFY(red);
        // With no white pixels left in the same area, the title is drawn only in the colour it was
        // given.
        QCOMPARE(whitePixels(image, QRect(20, 8, 80, 16)), 0);
    }

    // A bezel over the whole frame outlined in light grey, and two white chevrons pointing up
    // and down at the right end: tips at (w-12, h/2-7) and (w-12, h/2+7).
    void popUpBezelWithTwoChevrons() {
        qv::gui::PopUpButton popUp;
        popUp.setFixedSize(160, 30);
        QImage image = picture(popUp);
        const int w = 160, h = 30;
        // Row 0 is the anti-aliased outline, so the wider tolerance of 40 is used.
        QVERIFY(near(image.pixelColor(80, 0), kLightGray, 40));
        QVERIFY(near(image.pixelColor(40, h / 2), kBezel));
        QVERIFY(near(image.pixelColor(w - 12, h / 2), kBezel));
        // For w = 160 and h = 30, the first rectangle spans x 147 to 149 and y 7 to 9, around the
        // upper tip (148, 8). The second spans y 21 to 23, around the lower tip (148, 22).
        QVERIFY2(whitePixels(image, QRect(w - 13, h / 2 - 8, 3, 3)) > 0, "upper chevron's tip");
        QVERIFY2(whitePixels(image, QRect(w - 13, h / 2 + 6, 3, 3)) > 0, "lower chevron's tip");
        // Rows 11 to 18 between the tips must be empty, and the right-hand pair of columns at the
        // top must also be empty, so the chevrons are separate and not filled.
        QVERIFY2(whitePixels(image, QRect(w - 13, h / 2 - 4, 3, 8)) == 0, "apart in the middle");
        QVERIFY2(whitePixels(image, QRect(w - 10, h / 2 - 8, 2, 2)) == 0, "open chevrons");
    }

    void popUpTitleIsWhite() {
        qv::gui::PopUpButton popUp;
        popUp.addItems({"Realtek ALC892"});
        popUp.setFixedSize(160, 30);
        QVERIFY(whitePixels(picture(popUp), QRect(8, 6, 100, 18)) > 10);
    }

    // The opened menu of a dark pop-up: a dark background and white item titles.
    void darkMenuWithWhiteTitles() {
        qv::gui::PopUpButton popUp;
        // Three items make index 1 a real title, which the test then measures in the open menu.
        popUp.addItems({"", "Realtek ALC892", "Realtek ALC1150"});
        popUp.setMenuStyle(true, Qt::white);
        popUp.resize(200, 30);
        popUp.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popUp));
        popUp.showPopup();
        QAbstractItemView* menu = popUp.view();
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(popUp.itemData(1, Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
        QImage image = menu->viewport()->grab().toImage();
        // Clipping the item's rectangle to the grabbed image keeps every pixel read within bounds.
        const QRect secondItem =
            menu->visualRect(menu->model()->index(1, 0)).intersected(image.rect());
        // The sample point is near the item's right end, away from its text, so it sees only the
        // menu background.
        QVERIFY(near(image.pixelColor(secondItem.right() - 2, secondItem.center().y()), kBezel));
        QVERIFY(whitePixels(image, secondItem) > 10);
        popUp.hidePopup();
    }
};

// Each QV_GUI_TEST_SUITE line adds a factory to the shared list at static initialisation, and main
// runs every registered suite.
QV_GUI_TEST_SUITE(PaintingTest);

#include "PaintingTest.moc"
