#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "gui/GuiTestSuites.h"
#include "gui/LaunchedSession.h"

namespace fs = std::filesystem;
using qv::test::shownLineStartingWith;

// A codec dump dropped onto the window opens the manual entry with the dump's codec ID.
class CodecDumpTest : public QObject {
    Q_OBJECT
  private slots:
    void droppedDumpOpensTheManualEntryWithItsCodecId() {
        qv::test::LaunchedSession s;
        AppDelegate& c = s.controller();
        const fs::path dump = s.env.root / "codec.txt";
        std::ofstream(dump) << "Codec: Realtek ALC269\nAddress: 0\nVendor Id: 0x10ec0269\n"
                               "Node 0x14 [Pin Complex] wcaps 0x40058d: Stereo Amp-Out\n"
                               "  Pincap 0x00010014: OUT EAPD Detect\n"
                               "  Pin Default 0x90170110: [Fixed] Speaker at Int N/A\n";
        QVERIFY(qv::test::dropFiles(&s.window(), {dump}));

        QDialog* sheet = s.sheet("fullCodecsListWindow");
        QTRY_VERIFY(sheet->isVisible());
        QTRY_COMPARE(s.widget<QLineEdit>("fullCodecsListTextField")->text(), QString("10ec0269"));
        QVERIFY(c.codecDump != nullptr);
        QVERIFY(!c.customUserFiles.has_value());
        QPlainTextEdit* console = s.window().console();
        QTRY_COMPARE(shownLineStartingWith(console, "get codec dump at").color, QColor(Qt::white));

        qv::test::click(s.button("abortButton"));
        QTRY_VERIFY(!sheet->isVisible());

        // A drop that makes no resources of the user's own keeps the dump.
        const fs::path layout = s.env.root / "layout3.xml";
        std::ofstream(layout) << "<plist/>";
        QVERIFY(qv::test::dropFiles(&s.window(), {layout}));
        QVERIFY(c.codecDump != nullptr);
    }
};

QV_GUI_TEST_SUITE(CodecDumpTest);

#include "CodecDumpTest.moc"
