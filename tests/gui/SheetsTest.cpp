#include <sys/wait.h>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cstdio>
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
            writeFile(f, "<plist><dict/></plist>");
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

        // No ID is offered as if found on this machine, and Go on an empty field keeps the
        // sheet and the files.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(c.fullCodecsListTextField.stringValue(), std::string());
        QVERIFY(!field->placeholderText().contains(QRegularExpression("[0-9a-f]{8}")));
        qv::test::click(s.button("goButton"));
        QTRY_COMPARE(
            shownLineStartingWith(console, "You have not selected/entered any codec.").color,
            QColor(Qt::red));
        QVERIFY(sheet->isVisible());
        QCOMPARE(*c.customUserFiles, expected);

        qv::test::click(s.button("abortButton"));
        QTRY_VERIFY(!sheet->isVisible());
        // Cancelled as the layout sheet cancels: one calm line.
        QTRY_COMPARE(
            shownLineStartingWith(console, "Patch run cancelled: nothing was written.").color,
            QColor(Qt::white));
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

    // The enabler sheet from the Tools menu: what is not a layout id is refused in red with the
    // sheet left open, and the generate button builds the enabler kext for a layout into the
    // output folder.
    void enablerSheetBuildsForLayout28() {
        qv::test::LaunchedSession s;
        QAction* open = qv::test::menuAction(s.window(), "Build Enabler Kext…");
        QVERIFY(open);
        open->trigger();
        QDialog* sheet = s.sheet("DUVIdoveziWindow");
        QTRY_VERIFY(sheet->isVisible());
        auto* field = s.widget<QLineEdit>("DUVIdoveziTextField");
        QCOMPARE(field->text(), QString());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
        auto* refusal = s.widget<QLabel>("DUVIdoveziRefusalTextfield");
        QVERIFY(!refusal->isVisible());
        QTest::keyClicks(field, "2x8");
        QCOMPARE(field->text(), QString("2x8"));
        qv::test::click(s.button("genEnablerButton"));
        QPlainTextEdit* console = s.window().console();
        QTRY_COMPARE(shownLineStartingWith(console, "\"2x8\" is not a layout id").color,
                     QColor(Qt::red));
        QVERIFY(sheet->isVisible());
        // The refusal in the sheet, and the typing back in the field, replacing what was refused.
        QTRY_VERIFY(refusal->isVisible());
        QVERIFY(refusal->text().startsWith("\"2x8\" is not a layout id"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
        QCOMPARE(field->selectedText(), QString("2x8"));
        QTest::keyClicks(field, "28");
        QCOMPARE(field->text(), QString("28"));
        qv::test::click(s.button("genEnablerButton"));
        QTRY_VERIFY(!sheet->isVisible());
        QTRY_COMPARE(
            shownLineStartingWith(console, "DUVIdovezi.kext created with layout-id 28!").color,
            QColor(Qt::green));
        QVERIFY(fs::is_directory(s.env.paths.outputRoot / "DUVIdovezi28" / "DUVIdovezi.kext"));

        // Opened again, the field is empty and nothing is refused; closing builds nothing.
        open->trigger();
        QTRY_VERIFY(sheet->isVisible());
        QCOMPARE(field->text(), QString());
        QVERIFY(!refusal->isVisible());
        QTest::keyClicks(field, "3");
        qv::test::click(s.button("DUVIdoveziCloseButton"));
        QTRY_VERIFY(!sheet->isVisible());
        QTest::qWait(50);
        QVERIFY(!fs::exists(s.env.paths.outputRoot / "DUVIdovezi3"));
    }

    // The layout id sheet of a run of the user's files: the focus starts in its field, a
    // refusal is said in the sheet, and the next typing replaces what was refused.
    void theLayoutIdSheetKeepsTheTypingInItsField() {
        qv::test::LaunchedSession s;
        AppDelegate& c = s.controller();
        const fs::path files = s.env.root / "mine";
        const std::vector<fs::path> dropped = {files / "Platforms.xml", files / "Info.plist",
                                               files / "layout3.xml"};
        for (const auto& f : dropped) {
            writeFile(f, "<plist><dict/></plist>");
        }
        QVERIFY(qv::test::dropFiles(&s.window(), dropped));
        QTRY_VERIFY(s.sheet("fullCodecsListWindow")->isVisible());
        auto* codecId = s.widget<QLineEdit>("fullCodecsListTextField");
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(codecId));
        QTest::keyClicks(codecId, "10ec0887");
        qv::test::click(s.button("goButton"));

        QDialog* chooser = s.sheet("layoutIdChooserWindow");
        QTRY_VERIFY(chooser->isVisible());
        auto* field = s.widget<QLineEdit>("layoutIdChooserTextfield");
        QCOMPARE(field->text(), QString("3"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
        QCOMPARE(field->selectedText(), QString("3"));
        auto* refusal = s.widget<QLabel>("layoutIdRefusalTextfield");
        QVERIFY(!refusal->isVisible());

        QTest::keyClicks(field, "0");
        QCOMPARE(field->text(), QString("0"));
        qv::test::click(s.button("layoutIdChooserOKbutton"));
        QTRY_VERIFY(refusal->isVisible());
        QVERIFY(refusal->text().startsWith("\"0\" is not a layout id"));
        QVERIFY(chooser->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
        QCOMPARE(field->selectedText(), QString("0"));
        QTest::keyClicks(field, "12");
        QCOMPARE(field->text(), QString("12"));

        qv::test::click(s.button("layoutIdChooserCancelButton"));
        QTRY_COMPARE(c.runState.load(), qv::RunState::Idle);
    }

    // Help → About names the version, the catalogue in use and the licence.
    void aboutNamesVersionCatalogueAndLicence() {
        qv::test::LaunchedSession s;
        QAction* about = qv::test::menuAction(s.window(), "About Quorvane");
        QVERIFY(about);
        QString shown;
        QTimer::singleShot(0, [&shown] {
            QWidget* box = QApplication::activeModalWidget();
            if (auto* message = qobject_cast<QMessageBox*>(box)) {
                shown = message->text();
                message->accept();
            }
        });
        about->trigger();
        QVERIFY(shown.contains(QString("Quorvane ") + QV_VERSION));
        QVERIFY(shown.contains(
            QString("Patch catalogue version %1").arg(s.controller().catalogueVersion)));
        QVERIFY(shown.contains("Licence"));
    }

    // Help and the version need no display.
    void helpAndVersionWithoutADisplay() {
        for (const char* option : {"--help", "--version"}) {
            const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                        std::string(QV_RUNTIME_DIR) + "/quorvane-gui' " + option +
                                        " 2>&1";
            std::string out;
            FILE* pipe = ::popen(command.c_str(), "r");
            QVERIFY(pipe);
            char buffer[4096];
            while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
                out.append(buffer, n);
            }
            const int status = ::pclose(pipe);
            QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, out.c_str());
            QVERIFY2(out.find("quorvane-gui") != std::string::npos, out.c_str());
        }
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
