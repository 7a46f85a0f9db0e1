#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "gui/GuiTestSuites.h"
#include "gui/LaunchedSession.h"
#include "gui/Palette.h"

using qv::Color;
using qv::test::shownLines;

// The log console of the main window, fed through the controller's main queue, which the Qt
// event loop drains.
class ConsoleViewTest : public QObject {
    Q_OBJECT
  private slots:
    // Lines from the run's background queue appear in call order, each in its colour in the
    // system font at 12 points, and the console shows the last one.
    void linesFromABackgroundQueueInOrderAndColour() {
        qv::test::LaunchedSession s;
        AppDelegate& c = s.controller();
        const Color colours[] = {Color::Green, Color::Red, Color::White, Color::Yellow};
        c.globalQueue.async([&c, &colours] {
            for (int i = 0; i < 200; ++i) {
                const Color colour = colours[i % 4];
                if (colour == Color::Green) {
                    c.appendText("line " + std::to_string(i));
                } else {
                    c.appendText("line " + std::to_string(i), colour);
                }
            }
        });
        QPlainTextEdit* console = s.window().console();
        QTRY_COMPARE(console->blockCount(), 201);  // the last line feed opens an empty line

        const auto lines = shownLines(console);
        for (int i = 0; i < 200; ++i) {
            QCOMPARE(lines[i].text, QString("line %1").arg(i));
            QCOMPARE(lines[i].color, qv::gui::toQColor(colours[i % 4]));
            QCOMPARE(lines[i].pointSize, 12);
        }
        QCOMPARE(lines.back().text, QString());
        QScrollBar* bar = console->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
    }

    // A text ending in a line feed leaves an empty line; clearing keeps its place among lines.
    void lineFeedsAndClearing() {
        qv::test::LaunchedSession s;
        AppDelegate& c = s.controller();
        c.appendText("before");
        c.console.clear();
        c.appendText("\nScanning\n", Color::White);
        c.appendText("next");
        QPlainTextEdit* console = s.window().console();
        QTRY_COMPARE(console->toPlainText(), QString("\nScanning\n\nnext\n"));
        QCOMPARE(qv::test::shownLineStartingWith(console, "Scanning").color, QColor(Qt::white));
        QCOMPARE(qv::test::shownLineStartingWith(console, "next").color, QColor(Qt::green));
    }
};

QV_GUI_TEST_SUITE(ConsoleViewTest);

#include "ConsoleViewTest.moc"
