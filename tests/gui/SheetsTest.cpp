#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "gui/GuiTestSuites.h"
#include "gui/LaunchedSession.h"

namespace fs = std::filesystem;
using qv::test::shownLineStartingWith;

namespace {

void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << content;
}

}  // namespace

// The sheets over the main window, driven through their widgets.
class SheetsTest : public QObject {
    Q_OBJECT
  private slots:
    // An ALC892 entry can replace two codecs of the driver: the sheet asks which one, and its
    // button closes it without starting a run.
    void multipleCodecSheetForALC892() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        AppDelegate& c = s.controller();
        QVERIFY(qv::test::chooseItem(s.popUp("codecsPopupDesktops"), "Realtek ALC892"));
        QDialog* sheet = s.sheet("multipleCodecsWindow");
        QTRY_VERIFY(sheet->isVisible());
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        qv::gui::PopUpButton* choice = s.popUp("moreThanOneCodecPopup");
        QCOMPARE(choice->count(), 2);
        QCOMPARE(choice->itemText(0), QString("ALC 885"));
        QCOMPARE(choice->itemText(1), QString("ADI 1988B"));
        QCOMPARE(c.target_id, std::optional<std::string>("10ec0892"));
        QCOMPARE(c.patch_id, std::optional<std::string>("10ec0885"));

        QVERIFY(qv::test::chooseItem(choice, "ADI 1988B"));
        QCOMPARE(c.patch_id, std::optional<std::string>("11d4198b"));
        qv::test::click(s.button("multipleCodecsOKButton"));
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(c.runState.load(), qv::RunState::Idle);
        QVERIFY(!s.sheet("layoutIdChooserWindow")->isVisible());
    }

    // Resource files dropped together, in drop order, open the manual entry; aborting closes
    // it with the red notice and the driver path back at the system bundle.
    void droppedResourcesOpenTheManualEntryThenAbort() {
        qv::test::LaunchedSession s;
        AppDelegate& c = s.controller();
        const fs::path files = s.env.root / "mine";
        const std::vector<fs::path> dropped = {files / "layout12.xml", files / "Platforms.xml",
                                               files / "Info.plist", files / "layout3.xml"};
        for (const auto& f : dropped) {
            writeFile(f, "<plist/>");
        }
        QVERIFY(qv::test::dropFiles(&s.window(), dropped));

        QDialog* sheet = s.sheet("fullCodecsListWindow");
        QTRY_VERIFY(sheet->isVisible());
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QVERIFY(c.customUserFiles.has_value());
        const std::vector<std::string> expected = {dropped[1], dropped[2], dropped[0], dropped[3]};
        QCOMPARE(*c.customUserFiles, expected);
        QPlainTextEdit* console = s.window().console();
        QTRY_COMPARE(shownLineStartingWith(console, "Scanning dragged files..").color,
                     QColor(Qt::green));
        QCOMPARE(shownLineStartingWith(console, "get user Platform.xml at").color,
                 QColor(Qt::white));
        QVERIFY(s.popUp("fullCodecsListPopup")->count() > 50);

        // The codec ID field keeps only what a codec ID can hold.
        auto* field = s.widget<QLineEdit>("fullCodecsListTextField");
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, "10EC-0892x1");
        QCOMPARE(field->text(), QString("10ec0892"));
        QCOMPARE(c.fullCodecsListTextField.stringValue(), std::string("10ec0892"));

        qv::test::click(s.button("abortButton"));
        QTRY_VERIFY(!sheet->isVisible());
        QTRY_COMPARE(shownLineStartingWith(console, "You have abort the operation!").color,
                     QColor(Qt::red));
        QCOMPARE(c.AppleHDApath, s.env.paths.systemDriverBundle.string());
        QCOMPARE(c.runState.load(), qv::RunState::Idle);
    }

    // Drags of anything but file names are not taken.
    void onlyFileDragsAreTaken() {
        qv::test::LaunchedSession s;
        QMimeData text;
        text.setText("10ec0892");
        QDragEnterEvent enter({10, 10}, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&s.window(), &enter);
        QVERIFY(!enter.isAccepted());
        QVERIFY(!s.window().console()->acceptDrops());
    }

    // The enabler sheet from the Tools menu: the field keeps digits only, and the generate
    // button builds the enabler kext for the layout into the output folder.
    void enablerSheetBuildsForLayout28() {
        qv::test::LaunchedSession s;
        QAction* open = qv::test::menuAction(s.window(), "Build Enabler Kext…");
        QVERIFY(open);
        open->trigger();
        QDialog* sheet = s.sheet("DUVIdoveziWindow");
        QTRY_VERIFY(sheet->isVisible());
        auto* field = s.widget<QLineEdit>("DUVIdoveziTextField");
        QCOMPARE(field->text(), QString());
        field->setFocus();
        QTest::keyClicks(field, "2x8");
        QCOMPARE(field->text(), QString("28"));

        qv::test::click(s.button("genEnablerButton"));
        QTRY_VERIFY(!sheet->isVisible());
        QPlainTextEdit* console = s.window().console();
        QTRY_COMPARE(
            shownLineStartingWith(console, "DUVIdovezi.kext created with layout-id 28!").color,
            QColor(Qt::green));
        QVERIFY(fs::is_directory(s.env.paths.outputRoot / "DUVIdovezi28" / "DUVIdovezi.kext"));

        // Opened again, the field is empty; closing builds nothing.
        open->trigger();
        QTRY_VERIFY(sheet->isVisible());
        QCOMPARE(field->text(), QString());
        QTest::keyClicks(field, "3");
        qv::test::click(s.button("DUVIdoveziCloseButton"));
        QTRY_VERIFY(!sheet->isVisible());
        QTest::qWait(50);
        QVERIFY(!fs::exists(s.env.paths.outputRoot / "DUVIdovezi3"));
    }

    // The information button shows the hardware report; Escape closes the sheet.
    void audioInformationSheet() {
        qv::test::LaunchedSession s;
        qv::test::click(s.button("infoButton"));
        QDialog* sheet = s.sheet("AudioInfoWindow");
        QTRY_VERIFY(sheet->isVisible());
        QCOMPARE(s.widget<QPlainTextEdit>("HWInfotextView")->toPlainText(),
                 QString::fromStdString(s.controller().HWInfotextView.string()));
        QVERIFY(!s.controller().HWInfotextView.string().empty());
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!sheet->isVisible());
        QVERIFY(!s.controller().AudioInfoWindow.isSheetShown());
    }
};

QV_GUI_TEST_SUITE(SheetsTest);

#include "SheetsTest.moc"
