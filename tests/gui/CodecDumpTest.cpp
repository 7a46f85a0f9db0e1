#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "codec/SmallCodec.h"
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
        std::ofstream(dump) << qv::codec::test::kSmallCodecText;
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

    // A codec the patch catalogue does not know goes by the dump's name, not "Unknown".
    void aRunOfAnUnknownCodecsDumpNamesItsCodec() {
        qv::test::LaunchedSession s;
        AppDelegate& c = s.controller();
        std::string text(qv::codec::test::kSmallCodecText);
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"ALC269", "ALC225"},
                                       {"0x10ec0269", "0x10ec0225"}}) {
            text.replace(text.find(from), from.size(), to);
        }
        const fs::path dump = s.env.root / "codec.txt";
        std::ofstream(dump) << text;
        QVERIFY(qv::test::dropFiles(&s.window(), {dump}));
        QTRY_COMPARE(s.widget<QLineEdit>("fullCodecsListTextField")->text(), QString("10ec0225"));
        qv::test::click(s.button("goButton"));
        QTRY_VERIFY(s.sheet("layoutIdChooserWindow")->isVisible());
        QCOMPARE(c.choosenCodec, std::optional<std::string>("Realtek ALC225"));
        QCOMPARE(c.target_id, std::optional<std::string>("10ec0225"));
        qv::test::click(s.button("layoutIdChooserCancelButton"));
        QTRY_COMPARE(c.runState.load(), qv::RunState::Idle);
    }
};

QV_GUI_TEST_SUITE(CodecDumpTest);

#include "CodecDumpTest.moc"
