#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "codec/CodecName.h"
#include "codec/SmallCodec.h"
#include "gui/GuiTestSuites.h"
#include "gui/LaunchedSession.h"
#include "gui/Palette.h"
#include "plist/Codec.h"

namespace fs = std::filesystem;
using qv::test::shownLineStartingWith;

namespace {

// Takes the folders the window asks the desktop to open, in place of the file manager.
class FolderOpener : public QObject {
    Q_OBJECT
  public:
    FolderOpener() { QDesktopServices::setUrlHandler("file", this, "open"); }
    ~FolderOpener() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> opened;

  public slots:
    void open(const QUrl& url) { opened << url; }
};

fs::path writePlist(const fs::path& path, const qv::plist::Value& value) {
    fs::create_directories(path.parent_path());
    return qv::plist::writeFile(path, value).ok() ? path : fs::path();
}

fs::path writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    return path;
}

const fs::path kRealBoard =
    fs::path(QV_SOURCE_DIR) / "../shared/codec-dumps/catalogue-codecs/alc892-asus-m488td-v.txt";

}  // namespace

// What a walk through the window as a new user met: each place where the window said too much,
// too little, or showed nothing.
class WindowWalkTest : public QObject {
    Q_OBJECT
  private slots:
    // The driver bundle, a layout file and Info.plist: only Platforms.xml is missing, and only it
    // is named; the list of every file a run needs is not printed.
    void aRefusedResourceDropNamesOnlyWhatIsMissing() {
        qv::test::LaunchedSession s;
        const fs::path drop = s.env.root / "drop";
        const fs::path bundle = s.env.paths.systemDriverBundle;
        const fs::path layout = writePlist(drop / "layout7.xml", qv::plist::Dictionary{});
        const fs::path info = writePlist(drop / "Info.plist", qv::plist::Dictionary{});
        QVERIFY(qv::test::dropFiles(&s.window(), {bundle, layout, info}));
        QPlainTextEdit* console = s.window().console();
        QTRY_VERIFY(console->toPlainText().contains("you must also provide these files:"));
        const QString text = console->toPlainText();
        QVERIFY2(text.contains("\n- Patched Platforms.xml (uncompressed).\n"), qPrintable(text));
        for (const char* given :
             {"Info.plist patched", "layoutX.xml", "1)AppleHDA.kext", "already patched"}) {
            QVERIFY2(!text.contains(given), given);
        }
        QCOMPARE(shownLineStartingWith(console, "Sorry but In order").color,
                 qv::gui::toQColor(qv::Color::Red));
    }

    // A damaged config.plist after a good one: where it is damaged, and that the good one stays
    // in use; a damaged property list of another name is named with where it is damaged too.
    void aDamagedPropertyListSaysWhereAndWhichConfigurationStays() {
        qv::test::LaunchedSession s;
        AppDelegate& c = s.controller();
        const fs::path good = writePlist(s.env.root / "good/config.plist",
                                         qv::plist::Dictionary{{"ACPI", qv::plist::Dictionary{}},
                                                               {"Kernel", qv::plist::Dictionary{}},
                                                               {"Misc", qv::plist::Dictionary{}}});
        QVERIFY(qv::test::dropFiles(&s.window(), {good}));
        QTRY_VERIFY(c.openCoreConfigPath == good.string());
        const fs::path damaged = writeText(
            s.env.root / "bad/config.plist",
            "<plist>\n<dict>\n<key>Kernel</key>\n<integer>twelve</integer>\n</dict>\n</plist>\n");
        const fs::path settings =
            writeText(s.env.root / "bad/settings.plist", "<plist>\n<dict>\n<key>A</key>\n");
        QVERIFY(qv::test::dropFiles(&s.window(), {damaged}));
        QPlainTextEdit* console = s.window().console();
        const QString damagedLine = QString::fromStdString(damaged.string()) +
                                    " is a damaged property list (line 4 (Kernel)";
        QTRY_VERIFY(!shownLineStartingWith(console, damagedLine).text.isEmpty());
        QCOMPARE(shownLineStartingWith(console, damagedLine).color,
                 qv::gui::toQColor(qv::Color::Red));
        QTRY_VERIFY(!shownLineStartingWith(console, "The configuration in use stays " +
                                                        QString::fromStdString(good.string()) + ".")
                         .text.isEmpty());
        QCOMPARE(c.openCoreConfigPath, std::optional<std::string>(good.string()));

        QVERIFY(qv::test::dropFiles(&s.window(), {settings}));
        QTRY_VERIFY(!shownLineStartingWith(console, QString::fromStdString(settings.string()) +
                                                        " is a damaged property list (")
                         .text.isEmpty());
    }

    // At the first start nothing is chosen: each codec menu says what to do, and its tooltip
    // says more.
    void theEmptyCodecMenusPrompt() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        for (const auto& [name, prompt] :
             {std::pair<const char*, QString>{"codecsPopupDesktops", "Choose your desktop codec…"},
              {"codecsPopupLaptops", "Choose your laptop codec…"}}) {
            qv::gui::PopUpButton* menu = s.popUp(name);
            QCOMPARE(menu->currentText(), QString());
            QCOMPARE(menu->shownTitle(), prompt);
            QVERIFY2(menu->toolTip().contains("Open Codec Dump"), name);
        }
        QVERIFY(qv::test::chooseItem(s.popUp("codecsPopupDesktops"), "Realtek ALC887"));
        QCOMPARE(s.popUp("codecsPopupDesktops")->shownTitle(), QString("Realtek ALC887"));
        QCOMPARE(s.popUp("codecsPopupDesktops")->toolTip(), QString("Realtek ALC887"));
    }

    // The longest name of a codec menu at the window's smallest size: whole, or with its start
    // and its end kept around the ellipsis, and whole in the tooltip.
    void theChosenCodecStaysReadableAtTheSmallestSize() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        qv::gui::PopUpButton* laptops = s.popUp("codecsPopupLaptops");
        QString longest;
        for (int i = 0; i < laptops->count(); ++i) {
            if (laptops->itemText(i).size() > longest.size()) {
                longest = laptops->itemText(i);
            }
        }
        QVERIFY(qv::test::chooseItem(laptops, longest));
        if (s.sheet("multipleCodecsWindow")->isVisible()) {
            qv::test::click(s.button("multipleCodecsOKButton"));
        }
        s.window().resize(s.window().minimumSize());
        QTRY_COMPARE(s.window().size(), s.window().minimumSize());
        QApplication::processEvents();
        const QString shown = laptops->shownTitle();
        QVERIFY2(shown == longest ||
                     (shown.contains(QChar(0x2026)) && shown.startsWith(longest.left(8)) &&
                      shown.endsWith(longest.right(6))),
                 qPrintable(shown));
        QCOMPARE(laptops->toolTip(), longest);
    }

    // The output folder's line is a link to it, and File → Show Output Folder opens it too; a
    // missing one is said to be made by the next run.
    void theOutputFolderOpensFromTheWindow() {
        qv::test::LaunchedSession s;
        AppDelegate& c = s.controller();
        FolderOpener opener;
        fs::remove_all(c.paths.outputRoot);
        qv::test::menuAction(s.window(), "Show Output Folder")->trigger();
        QPlainTextEdit* console = s.window().console();
        const QString missing = "The output folder " +
                                QString::fromStdString(c.paths.outputRoot.string()) +
                                " is missing: the next run makes it.";
        QTRY_COMPARE(shownLineStartingWith(console, missing).color,
                     qv::gui::toQColor(qv::Color::Yellow));
        QVERIFY(opener.opened.isEmpty());

        fs::create_directories(c.paths.outputRoot);
        const QUrl folder =
            QUrl::fromLocalFile(QString::fromStdString(c.paths.outputRoot.string()));
        auto* line = s.widget<QLabel>("outputFolderTextField");
        QVERIFY(line->text().contains("<a href"));
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(4, line->fontMetrics().height() / 2));
        QTRY_COMPARE(opener.opened, QList<QUrl>{folder});
        qv::test::menuAction(s.window(), "Show Output Folder")->trigger();
        QTRY_COMPARE(opener.opened, (QList<QUrl>{folder, folder}));
    }

    // A sheet begun before the main window shows waits for it and then opens over it, and the
    // sheets of a run name the opened dump's codec as the command line does.
    void sheetsOpenOverTheWindowWithTheDumpsCodec() {
        qv::test::LaunchedSession s;
        AppDelegate& c = s.controller();
        s.window().hide();
        s.window().move(200, 150);
        c.showAudioInfoWindow(nullptr);
        c.mainQueue.drain();
        QDialog* info = s.sheet("AudioInfoWindow");
        QVERIFY(c.AudioInfoWindow.isSheetShown());
        QApplication::processEvents();
        QVERIFY2(!info->isVisible(), "not on its own before the main window");
        s.window().show();
        QTRY_VERIFY(info->isVisible());
        QCOMPARE(info->parentWidget(), &s.window());
        const QRect window = s.window().frameGeometry();
        QVERIFY(std::abs(info->geometry().center().x() - window.center().x()) <= 2);
        QVERIFY(window.contains(info->geometry().topLeft()));
        qv::test::click(s.button("AudioInfoCloseButton"));
        QTRY_VERIFY(!info->isVisible());

        const fs::path dump =
            writeText(s.env.root / "codec.txt", std::string(qv::codec::test::kSmallCodecText));
        QVERIFY(qv::test::dropFiles(&s.window(), {dump}));
        QTRY_VERIFY(s.sheet("codecDumpFitWindow")->isVisible());
        const QString line = QString::fromStdString(qv::codec::codecLine(*c.codecDump));
        qv::test::click(s.button("buildForBoardButton"));
        QTRY_VERIFY(s.sheet("fullCodecsListWindow")->isVisible());
        QCOMPARE(s.widget<QLabel>("fullCodecsListCodecLine")->text(), line);
        QVERIFY(s.widget<QLabel>("fullCodecsListCodecLine")->isVisible());
        qv::test::click(s.button("goButton"));
        QTRY_VERIFY(s.sheet("layoutIdChooserWindow")->isVisible());
        QCOMPARE(s.widget<QLabel>("layoutIdCodecLine")->text(), line);
        QVERIFY(s.widget<QLabel>("layoutIdCodecLine")->isVisible());
        qv::test::click(s.button("layoutIdChooserCancelButton"));
        QTRY_COMPARE(c.runState.load(), qv::RunState::Idle);
    }

    // The layout sheet of a catalogue entry that fits the opened dump: the entry's layouts in
    // its menu, the best first and chosen, and said so beside what each has.
    void theLayoutSheetOffersTheEntrysLayoutsBestFirst() {
        if (!fs::exists(kRealBoard)) {
            QSKIP("no ../shared/codec-dumps beside the source tree: no real board to fit");
        }
        qv::test::LaunchedSession s;
        AppDelegate& c = s.controller();
        QVERIFY(qv::test::dropFiles(&s.window(), {kRealBoard}));
        QTRY_VERIFY(s.sheet("codecDumpFitWindow")->isVisible());
        qv::test::click(s.button("useCatalogueFitButton"));
        QTRY_VERIFY(s.sheet("multipleCodecsWindow")->isVisible());
        qv::test::click(s.button("multipleCodecsOKButton"));
        QTRY_VERIFY(!s.sheet("multipleCodecsWindow")->isVisible());
        qv::test::click(s.button("patchButton"));
        QTRY_VERIFY(s.sheet("layoutIdChooserWindow")->isVisible());
        qv::gui::PopUpButton* layouts = s.popUp("layoutIdPopup");
        QCOMPARE(layouts->count(), 3);
        QCOMPARE(layouts->itemText(0), QString("7"));
        QCOMPARE(layouts->currentText(), QString("7"));
        QCOMPARE(QSet<QString>({layouts->itemText(1), layouts->itemText(2)}),
                 QSet<QString>({"5", "9"}));
        const QString info = s.widget<QLabel>("layoutIdInfoTextfield")->text();
        QVERIFY2(info.contains(":\n\nlayout-id 7 for ") &&
                     info.contains("It fits your codec dump best.\nlayout-id "),
                 qPrintable(info));
        qv::test::click(s.button("layoutIdChooserCancelButton"));
        QTRY_COMPARE(c.runState.load(), qv::RunState::Idle);
    }
};

QV_GUI_TEST_SUITE(WindowWalkTest);

#include "WindowWalkTest.moc"
