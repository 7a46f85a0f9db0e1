#include <QComboBox>
#include <QLabel>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTableWidget>
#include <QTest>
#include <fstream>

#include "codec/CodecTexts.h"
#include "gui/CodecGraphWindow.h"
#include "gui/GuiTestSuites.h"
#include "gui/LaunchedSession.h"
#include "support/TemporaryFolder.h"

// Tools -> Codec Graph…: the picture of a dump's codec beside its pin table.
class CodecGraphTest : public QObject {
    Q_OBJECT
  private slots:
    void showsThePictureAndThePinTable() {
        qv::gui::CodecGraphWindow window;
        QVERIFY(window.openDump(QString::fromStdString(qv::test::codecFixture("handmade.txt"))));
        window.show();
        QVERIFY(window.picture()->renderer()->isValid());
        QVERIFY(window.picture()->width() > 100);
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

    void offersEveryCodecOfADumpWithSeveral() {
        qv::test::TemporaryFolder folder;
        const auto dump = folder / "alsa-info.txt";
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
        QVERIFY(window.openDump(QString::fromStdString(qv::test::codecFixture("handmade.txt"))));
        QVERIFY(!window.openDump(QString::fromStdString(dump.string())));
        QVERIFY(window.status()->text().contains("line 2: the codec address \"42\""));
        QCOMPARE(window.pinTable()->rowCount(), 0);
        QVERIFY(!window.picture()->renderer()->isValid());
    }

    void theToolsMenuOffersIt() {
        qv::test::LaunchedSession s;
        QVERIFY(qv::test::menuAction(s.window(), "Codec Graph…") != nullptr);
        QCOMPARE(s.window().codecGraphWindow(), s.window().codecGraphWindow());
    }
};

QV_GUI_TEST_SUITE(CodecGraphTest);

#include "CodecGraphTest.moc"
