#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QTest>
#include <QTextDocumentFragment>
#include <filesystem>

#include "gui/GuiTestSuites.h"
#include "gui/LaunchedSession.h"
#include "gui/Preferences.h"
#include "support/UnwritableFolder.h"

namespace fs = std::filesystem;

namespace {

// The folder chooser the window shows over itself, once it is there.
QFileDialog* shownFolderChooser(qv::test::LaunchedSession& s) {
    QFileDialog* dialog = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        dialog = s.window().findChild<QFileDialog*>("outputFolderDialog");
        return dialog && dialog->isVisible();
    });
    return shown ? dialog : nullptr;
}

// Goes into the folder in the chooser and presses its Choose button.
void choose(QFileDialog* dialog, const fs::path& folder) {
    dialog->setDirectory(QString::fromStdString(folder.string()));
    static_cast<QDialog*>(dialog)->accept();
}

}  // namespace

// Where the window writes: the output folder chosen from the File menu (and offered when the
// Desktop folder is missing) and the boot loaders, both kept for the next sessions; and the
// OpenCore device path set from the Tools menu.
class OutputFolderTest : public QObject {
    Q_OBJECT
  private slots:
    void theChosenOutputFolderIsUsedAndKept() {
        qv::test::LaunchedSession s;
        AppDelegate& c = s.controller();
        const fs::path chosen = s.env.root / "patched";
        fs::create_directories(chosen);
        qv::test::menuAction(s.window(), "Output Folder…")->trigger();
        QFileDialog* dialog = shownFolderChooser(s);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        choose(dialog, chosen);
        QCOMPARE(c.paths.outputRoot, chosen);

        qv::test::menuAction(s.window(), "OpenCore Only")->trigger();
        QCOMPARE(c.bootLoaders, qv::BootLoaders::OpenCore);

        // The next session starts with both.
        auto next = s.env.makeAppDelegate();
        qv::gui::Preferences(s.env.paths.supportFolder / "quorvane-gui.conf").applyTo(*next);
        QCOMPARE(next->paths.outputRoot, chosen);
        QCOMPARE(next->bootLoaders, qv::BootLoaders::OpenCore);
    }

    // Patch with no Desktop folder to write into says so and offers the folder chooser; the
    // folder chosen there lets the next Patch go on to the layout chooser.
    void aMissingDesktopOffersTheChoice() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        AppDelegate& c = s.controller();
        fs::remove_all(s.env.paths.desktop);
        const fs::path chosen = s.env.root / "elsewhere";
        fs::create_directories(chosen);
        QVERIFY(qv::test::chooseItem(s.popUp("codecsPopupDesktops"), "Realtek ALC887"));
        qv::test::click(s.button("patchButton"));
        QFileDialog* dialog = shownFolderChooser(s);
        QVERIFY(dialog);
        QTRY_VERIFY(qv::test::shownLineStartingWith(s.window().console(), "No Desktop folder at")
                        .text.contains("File → Output Folder…"));
        choose(dialog, chosen);
        QCOMPARE(c.paths.outputRoot, chosen);
        QTRY_COMPARE(c.runState.load(), qv::RunState::Idle);
        QTRY_VERIFY(s.button("patchButton")->isEnabled());
        qv::test::click(s.button("patchButton"));
        QTRY_VERIFY(s.sheet("layoutIdChooserWindow")->isVisible());
        qv::test::click(s.button("layoutIdChooserCancelButton"));
        QTRY_COMPARE(c.runState.load(), qv::RunState::Idle);
    }

    // The window shows where the next run writes; a chosen folder that has gone missing is said
    // to be missing when Patch is pressed, before the run makes it again.
    void theOutputFolderIsShownAndAMissingOneSaid() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        AppDelegate& c = s.controller();
        auto* shown = s.widget<QLabel>("outputFolderTextField");
        QCOMPARE(QTextDocumentFragment::fromHtml(shown->text()).toPlainText(),
                 QString::fromStdString("Output folder: " + s.env.paths.outputRoot.string() +
                                        " (missing: the next run makes it)"));
        QVERIFY(qv::test::chooseItem(s.popUp("codecsPopupDesktops"), "Realtek ALC887"));
        const fs::path chosen = s.env.root / "patched";
        fs::create_directories(chosen);
        qv::test::menuAction(s.window(), "Output Folder…")->trigger();
        QFileDialog* dialog = shownFolderChooser(s);
        QVERIFY(dialog);
        choose(dialog, chosen);
        QCOMPARE(QTextDocumentFragment::fromHtml(shown->text()).toPlainText(),
                 QString::fromStdString("Output folder: " + chosen.string()));

        fs::remove_all(chosen);
        qv::test::click(s.button("patchButton"));
        QTRY_VERIFY2(s.sheet("layoutIdChooserWindow")->isVisible(),
                     qPrintable(s.window().console()->toPlainText()));
        QTRY_COMPARE(qv::test::shownLineStartingWith(
                         s.window().console(),
                         QString::fromStdString("The output folder " + chosen.string() +
                                                " you chose is missing"))
                         .color,
                     QColor(Qt::yellow));
        qv::test::click(s.button("layoutIdChooserCancelButton"));
        QTRY_COMPARE(c.runState.load(), qv::RunState::Idle);
    }

    // An output folder nothing can be written into is refused when Patch is pressed, before
    // the layout is asked for, and the folder chooser is offered.
    void anUnwritableFolderIsRefusedBeforeTheRun() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        AppDelegate& c = s.controller();
        qv::test::UnwritableFolder locked(s.env.root / "locked");
        if (!locked.made) {
            QSKIP("this file system cannot make a folder immutable");
        }
        c.setOutputFolder(locked.path().string());
        QVERIFY(qv::test::chooseItem(s.popUp("codecsPopupDesktops"), "Realtek ALC887"));
        qv::test::click(s.button("patchButton"));
        QFileDialog* dialog = shownFolderChooser(s);
        QVERIFY(dialog);
        const qv::test::ShownLine refused = qv::test::shownLineStartingWith(
            s.window().console(),
            QString::fromStdString("The output folder " + locked.path().string() +
                                   " cannot be written: "));
        QCOMPARE(refused.color, QColor(Qt::red));
        QVERIFY(
            refused.text.endsWith("aborting: choose another output folder (File → Output "
                                  "Folder…)."));
        QVERIFY(!s.sheet("layoutIdChooserWindow")->isVisible());
        QTRY_COMPARE(c.runState.load(), qv::RunState::Idle);
        const fs::path elsewhere = s.env.root / "elsewhere";
        fs::create_directories(elsewhere);
        choose(dialog, elsewhere);
        QTRY_VERIFY(s.button("patchButton")->isEnabled());
        qv::test::click(s.button("patchButton"));
        QTRY_VERIFY(s.sheet("layoutIdChooserWindow")->isVisible());
        qv::test::click(s.button("layoutIdChooserCancelButton"));
        QTRY_COMPARE(c.runState.load(), qv::RunState::Idle);
    }

    void theDevicePathIsSetFromTheToolsMenu() {
        qv::test::LaunchedSession s;
        AppDelegate& c = s.controller();
        const struct {
            QString typed;
            std::optional<std::string> devicePath;
        } cases[] = {
            {" PciRoot(0x0)/Pci(0x1f,0x3) ", "PciRoot(0x0)/Pci(0x1f,0x3)"},
            {"Pci(0x1f,0x3)", "PciRoot(0x0)/Pci(0x1f,0x3)"},  // refused in red: kept as it was
            {"", std::nullopt},
        };
        for (const auto& typed : cases) {
            qv::test::menuAction(s.window(), "OpenCore Device Path…")->trigger();
            QInputDialog* dialog = nullptr;
            QTRY_VERIFY((dialog = s.window().findChild<QInputDialog*>("devicePathDialog")) &&
                        dialog->isVisible());
            dialog->setTextValue(typed.typed);
            dialog->accept();
            QCOMPARE(c.openCoreDevicePath, typed.devicePath);
            QTRY_VERIFY(!s.window().findChild<QInputDialog*>("devicePathDialog"));
        }
        QCOMPARE(
            qv::test::shownLineStartingWith(s.window().console(), "\"Pci(0x1f,0x3)\" is not").color,
            QColor(Qt::red));
    }
};

QV_GUI_TEST_SUITE(OutputFolderTest);

#include "OutputFolderTest.moc"
