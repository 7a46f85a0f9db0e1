/*
 * Writes a user's OpenCore config.plist, drops it on a launched window and checks it is read as
 * OpenCore, not Clover. It then sets the Tools menu to OpenCore Only and patches a Realtek ALC269.
 * Once the run has ended, the test inspects the version folder the run wrote. The run must leave
 * out the Clover files and merge the user's DeviceProperties into the OpenCore config.
 */
#include <QTest>
#include <filesystem>

#include "gui/GuiTestSuites.h"
#include "gui/LaunchedSession.h"
#include "plist/Codec.h"

namespace fs = std::filesystem;
using qv::test::shownLineStartingWith;

// A user's OpenCore configuration dropped onto the window is told from a Clover one and merged
// by the next run; the Tools menu chooses which boot loaders' files a run writes.
class OpenCoreGuiTest : public QObject {
    Q_OBJECT
  private slots:
    void droppedOpenCoreConfigurationIsMergedByTheRun() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        AppDelegate& c = s.controller();
        const fs::path file = s.env.root / "EFI/OC/config.plist";
        fs::create_directories(file.parent_path());
        // The user's configuration gives the Intel audio path a layout-id of the plain integer 1;
        // the run must overwrite this entry.
        const qv::plist::Dictionary user{
            {"Kernel", qv::plist::Dictionary{}},
            {"DeviceProperties",
             qv::plist::Dictionary{
                 {"Add", qv::plist::Dictionary{{"PciRoot(0x0)/Pci(0x1f,0x3)",
                                                qv::plist::Dictionary{{"layout-id", 1}}}}}}}};
        QVERIFY(qv::plist::writeFile(file, user).ok());

        // dropFiles answers false when the window refuses the drag enter, so a refused drop fails
        // the test here.
        QVERIFY(qv::test::dropFiles(&s.window(), {file}));
        QPlainTextEdit* console = s.window().console();
        QTRY_COMPARE(shownLineStartingWith(console, "get user OpenCore config.plist").color,
                     QColor(Qt::white));
        QVERIFY(c.OpenCoreConfig.has_value());
        QVERIFY(!c.isCloverConfig);

        QAction* openCoreOnly = qv::test::menuAction(s.window(), "OpenCore Only");
        QVERIFY(openCoreOnly);
        // A fresh session starts with the menu item unchecked, so triggering it once is what sets
        // OpenCore alone.
        QVERIFY(!openCoreOnly->isChecked());
        openCoreOnly->trigger();
        QVERIFY(openCoreOnly->isChecked());
        QCOMPARE(c.bootLoaders, qv::BootLoaders::OpenCore);

        QVERIFY(qv::test::chooseItem(s.popUp("codecsPopupLaptops"), "Realtek ALC269"));
        qv::test::click(s.button("patchButton"));
        // The time limit is long because this is a full patch run. Waiting also for Patch to be
        // enabled again means the window has finished with the run, not just the controller.
        QTRY_VERIFY_WITH_TIMEOUT(
            c.runState == qv::RunState::Idle && s.button("patchButton")->isEnabled(), 60000);
        QVERIFY(c.lastRunCompleted);

        // The run writes into a codec folder named 10ec0269 with one subfolder per driver version,
        // taken from the last run's report.
        const fs::path version = s.env.paths.outputRoot / "10ec0269" / c.lastReport->driverVersion;
        QVERIFY(!fs::exists(version / "Clover"));
        QVERIFY(fs::is_directory(version / "aDummyHDA.kext"));
        auto merged = qv::plist::readDictionary(version / "OpenCore/config.plist");
        QVERIFY(merged.ok());
        const auto* device =
            merged->dict("DeviceProperties")->dict("Add")->dict("PciRoot(0x0)/Pci(0x1f,0x3)");
        QVERIFY(device);
        // The merged entry holds the four bytes 3, 0, 0, 0 where the user wrote the integer 1, and
        // the console reports that replacement in yellow.
        QCOMPARE(*device->data("layout-id"), (qv::plist::Data{3, 0, 0, 0}));
        QVERIFY(fs::is_directory(version / "OpenCore/Kexts/DUVIdovezi.kext"));
        QCOMPARE(shownLineStartingWith(console, "OpenCore config.plist: replaced").color,
                 QColor(Qt::yellow));
    }
};

QV_GUI_TEST_SUITE(OpenCoreGuiTest);

#include "OpenCoreGuiTest.moc"
