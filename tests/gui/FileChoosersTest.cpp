#include <QFileDialog>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "gui/GuiTestSuites.h"
#include "gui/LaunchedSession.h"
#include "gui/OpenFilesDialog.h"
#include "output/DriverBundleCheck.h"
#include "samplebundle/SampleBundle.h"

namespace fs = std::filesystem;

// The window's file choosers: what they show, and where they are offered.
class FileChoosersTest : public QObject {
    Q_OBJECT
  private slots:
    // File -> Open Files… shows every file (codec dumps have any name) and takes a folder as
    // it takes a file.
    void openFilesShowsAnyFileAndTakesFolders() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        const fs::path bundle = s.env.root / "given" / "AppleHDA.kext";
        fs::create_directories(bundle.parent_path());
        QVERIFY(qv::sample::writeBundle(bundle, {}).ok());
        qv::test::menuAction(s.window(), "Open Files…")->trigger();
        auto* dialog = s.window().findChild<qv::gui::OpenFilesDialog*>("openFilesDialog");
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->selectedNameFilter(), QString("All files and folders (*)"));
        QVERIFY(dialog->nameFilters().contains("Codec dumps (*.txt codec#*)"));
        dialog->setDirectory(QString::fromStdString(bundle.parent_path().string()));
        dialog->selectFile(QString::fromStdString(bundle.string()));
        dialog->accept();
        QTRY_COMPARE(s.controller().AppleHDApath, bundle.string());
    }

    // Patch with no driver bundle (as on Linux, where the system has none) says where one comes
    // from and offers the bundle chooser; the bundle chosen is used.
    void patchWithoutABundleOffersTheChooser() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        fs::remove_all(s.env.paths.systemDriverBundle);
        QVERIFY(qv::test::chooseItem(s.popUp("codecsPopupDesktops"), "Realtek ALC887"));
        qv::test::click(s.button("patchButton"));
        auto* dialog = s.window().findChild<QFileDialog*>("driverBundleDialog");
        QTRY_VERIFY2(s.window().findChild<QFileDialog*>("driverBundleDialog"),
                     qPrintable(s.window().console()->toPlainText()));
        dialog = s.window().findChild<QFileDialog*>("driverBundleDialog");
        QTRY_VERIFY(dialog->isVisible());
        const auto said =
            qv::test::shownLineStartingWith(s.window().console(), "No AppleHDA.kext at");
        QVERIFY2(said.text.contains(qv::output::kDriverBundleSources), qPrintable(said.text));
        QCOMPARE(said.color, QColor(Qt::red));
        QCOMPARE(s.controller().runState.load(), qv::RunState::Idle);

        const fs::path bundle = s.env.root / "kit" / "AppleHDA.kext";
        fs::create_directories(bundle.parent_path());
        QVERIFY(qv::sample::writeBundle(bundle, {}).ok());
        emit dialog->fileSelected(QString::fromStdString(bundle.string()));
        QTRY_COMPARE(s.controller().AppleHDApath, bundle.string());
        dialog->reject();
    }
};

QV_GUI_TEST_SUITE(FileChoosersTest);

#include "FileChoosersTest.moc"
