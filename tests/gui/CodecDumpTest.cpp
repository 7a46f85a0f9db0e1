#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "codec/CodecName.h"
#include "codec/SmallCodec.h"
#include "gui/CodecGraphWindow.h"
#include "gui/GuiTestSuites.h"
#include "gui/LaunchedSession.h"

namespace fs = std::filesystem;
using qv::test::shownLineStartingWith;

namespace {

// A dump of a codec the catalogue has no entry for (an ALC225).
std::string unknownCodecText() {
    std::string text(qv::codec::test::kSmallCodecText);
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"ALC269", "ALC225"}, {"0x10ec0269", "0x10ec0225"}}) {
        text.replace(text.find(from), from.size(), to);
    }
    return text;
}

// A real board of a catalogue model, from the shared dumps.
const fs::path kRealBoard =
    fs::path(QV_SOURCE_DIR) / "../shared/codec-dumps/catalogue-codecs/alc892-asus-m488td-v.txt";

}  // namespace

// A codec dump dropped onto the window or opened from the File menu: the window says which
// catalogue layout fits it and offers the catalogue entry or resources built for the board.
class CodecDumpTest : public QObject {
    Q_OBJECT
  private slots:
    // A board whose catalogue entry fits: the fit is said as `codec fit` says it, and Use the
    // Catalogue Entry chooses the entry in its menu, its layout preset in the layout chooser.
    void aFittingDumpOffersItsCatalogueEntry() {
        if (!fs::exists(kRealBoard)) {
            QSKIP("no ../shared/codec-dumps beside the source tree: no real board to fit");
        }
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        AppDelegate& c = s.controller();
        QVERIFY(qv::test::dropFiles(&s.window(), {kRealBoard}));
        QDialog* sheet = s.sheet("codecDumpFitWindow");
        QTRY_VERIFY(sheet->isVisible());
        const QString fit = s.widget<QPlainTextEdit>("codecDumpFitTextView")->toPlainText();
        QVERIFY2(fit.contains("Desktop codecs \"Realtek ALC892\":\n"), qPrintable(fit));
        QVERIFY2(fit.contains("  layout 7: fits, routes 8 of the 8 wired analog pins"),
                 qPrintable(fit));
        QVERIFY2(fit.contains("Best: Desktop codecs \"Realtek ALC892\" layout 7: "),
                 qPrintable(fit));
        QPlainTextEdit* console = s.window().console();
        QTRY_COMPARE(shownLineStartingWith(console, "  layout 7: fits").color, QColor(Qt::white));
        QAbstractButton* use = s.button("useCatalogueFitButton");
        QVERIFY(use->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(use));
        QVERIFY2(!s.sheet("fullCodecsListWindow")->isVisible(), "no manual entry on its own");

        qv::test::click(use);
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(s.popUp("codecsPopupDesktops")->currentText(), QString("Realtek ALC892"));
        QCOMPARE(c.target_id, std::optional<std::string>("10ec0892"));
        // ALC892 can replace two codecs of the driver: that sheet says which to prefer.
        QTRY_VERIFY(s.sheet("multipleCodecsWindow")->isVisible());
        QVERIFY(s.widget<QLabel>("moreThanOneCodecInfoTextfield")
                    ->text()
                    .contains("Prefer ALC 885: its codec ID is below yours"));
        qv::test::click(s.button("multipleCodecsOKButton"));
        QTRY_VERIFY(!s.sheet("multipleCodecsWindow")->isVisible());

        qv::test::click(s.button("patchButton"));
        QDialog* chooser = s.sheet("layoutIdChooserWindow");
        QTRY_VERIFY(chooser->isVisible());
        QCOMPARE(s.popUp("layoutIdPopup")->currentText(), QString("7"));
        qv::test::click(s.button("layoutIdChooserCancelButton"));
        QTRY_COMPARE(c.runState.load(), qv::RunState::Idle);
    }

    // A codec the catalogue has no entry for: the sheet says so and offers only resources built
    // for the board, which go through the codec entry; the run names the dump's codec.
    void nothingFitsOffersTheBoardsOwnResources() {
        qv::test::LaunchedSession s;
        AppDelegate& c = s.controller();
        const fs::path dump = s.env.root / "codec.txt";
        std::ofstream(dump) << unknownCodecText();
        QVERIFY(qv::test::dropFiles(&s.window(), {dump}));
        QDialog* sheet = s.sheet("codecDumpFitWindow");
        QTRY_VERIFY(sheet->isVisible());
        const QString fit = s.widget<QPlainTextEdit>("codecDumpFitTextView")->toPlainText();
        QVERIFY2(fit.contains("The catalogue has no entry for codec ID 0x10ec0225."),
                 qPrintable(fit));
        QVERIFY2(fit.contains("No layout of the catalogue fits this codec"), qPrintable(fit));
        QVERIFY(!s.button("useCatalogueFitButton")->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(),
                     static_cast<QWidget*>(s.button("buildForBoardButton")));

        qv::test::click(s.button("buildForBoardButton"));
        QTRY_VERIFY(!sheet->isVisible());
        QTRY_VERIFY(s.sheet("fullCodecsListWindow")->isVisible());
        QCOMPARE(s.widget<QLineEdit>("fullCodecsListTextField")->text(), QString("10ec0225"));
        QVERIFY(c.codecDump != nullptr);
        qv::test::click(s.button("goButton"));
        QTRY_VERIFY(s.sheet("layoutIdChooserWindow")->isVisible());
        QCOMPARE(c.choosenCodec, std::optional<std::string>("Realtek ALC225"));
        QCOMPARE(c.target_id, std::optional<std::string>("10ec0225"));
        qv::test::click(s.button("layoutIdChooserCancelButton"));
        QTRY_COMPARE(c.runState.load(), qv::RunState::Idle);

        // A drop that makes no resources of the user's own keeps the dump.
        const fs::path layout = s.env.root / "layout3.xml";
        std::ofstream(layout) << "<plist/>";
        QVERIFY(qv::test::dropFiles(&s.window(), {layout}));
        QVERIFY(c.codecDump != nullptr);
    }

    // An opened dump is the codec a run uses: the fit sheet names it as the command line does,
    // and the summary and the audio information sheet name it before this machine's report.
    void anOpenedDumpIsNamedInTheSheetAndTheSummary() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        AppDelegate& c = s.controller();
        auto* summary = s.widget<QLabel>("hardwareDetectionInfoTextField");
        QVERIFY(summary->text().startsWith("No audio codecs found on this machine"));
        const fs::path dump = s.env.root / "codec.txt";
        std::ofstream(dump) << unknownCodecText();
        QVERIFY(qv::test::dropFiles(&s.window(), {dump}));
        QTRY_VERIFY(s.sheet("codecDumpFitWindow")->isVisible());
        QVERIFY(c.codecDump);
        const QString codec = QString::fromStdString(qv::codec::codecLine(*c.codecDump));
        QVERIFY2(codec.endsWith(", codec ID 0x10ec0225 at address 0"), qPrintable(codec));
        QCOMPARE(s.widget<QLabel>("codecDumpFitCodecTextfield")->text(), codec);
        const QString named =
            "Codec dump " + QString::fromStdString(dump.string()) + ": " + codec + ".";
        QCOMPARE(summary->text(), named);
        qv::test::click(s.button("codecDumpFitCancelButton"));
        QTRY_VERIFY(!s.sheet("codecDumpFitWindow")->isVisible());
        c.showfullCodecsListWindow();
        QTRY_VERIFY(s.sheet("fullCodecsListWindow")->isVisible());
        QCOMPARE(summary->text(), named);
        QVERIFY(
            s.widget<QPlainTextEdit>("HWInfotextView")->toPlainText().startsWith(named + "\n\n"));
    }

    // The codec graph opened from the fit sheet (or the Tools menu) shows the dump already open,
    // and its Build for This Board opens the codec entry as the sheet's does.
    void theCodecGraphShowsTheOpenDump() {
        qv::test::LaunchedSession s;
        const fs::path dump = s.env.root / "codec.txt";
        std::ofstream(dump) << unknownCodecText();
        QVERIFY(qv::test::dropFiles(&s.window(), {dump}));
        QTRY_VERIFY(s.sheet("codecDumpFitWindow")->isVisible());
        qv::test::click(s.button("codecDumpGraphButton"));
        qv::gui::CodecGraphWindow* graph = s.window().codecGraphWindow();
        QTRY_VERIFY(graph->isVisible());
        QCOMPARE(graph->dumpPath(), QString::fromStdString(dump.string()));
        QVERIFY(graph->status()->text().contains("Realtek ALC225"));
        QVERIFY(s.sheet("codecDumpFitWindow")->isVisible());

        qv::test::click(s.button("codecDumpFitCancelButton"));
        QTRY_VERIFY(!s.sheet("codecDumpFitWindow")->isVisible());
        QVERIFY(graph->buildButton()->isEnabled());
        qv::test::click(graph->buildButton());
        QTRY_VERIFY(s.sheet("fullCodecsListWindow")->isVisible());
        QCOMPARE(s.widget<QLineEdit>("fullCodecsListTextField")->text(), QString("10ec0225"));
        qv::test::click(s.button("abortButton"));
        QTRY_VERIFY(!s.sheet("fullCodecsListWindow")->isVisible());

        graph->hide();
        qv::test::menuAction(s.window(), "Codec Graph…")->trigger();
        QTRY_VERIFY(graph->isVisible());
        QCOMPARE(graph->dumpPath(), QString::fromStdString(dump.string()));
    }
};

QV_GUI_TEST_SUITE(CodecDumpTest);

#include "CodecDumpTest.moc"
