#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "codec/ResourceBuilder.h"
#include "entries/DesktopBoards.h"
#include "gui/GuiTestSuites.h"
#include "gui/LaunchedSession.h"
#include "plist/Codec.h"
#include "samplebundle/SampleAlcTree.h"
#include "support/CommandRun.h"
#include "support/FolderContents.h"

namespace fs = std::filesystem;
using qv::test::runQuorvane;
using qv::test::shownLineStartingWith;

namespace {

// AppleALC's source folder with one codec folder, ALC887: layout 1 made for board A, layout 2
// for board B.
fs::path writeTree(const fs::path& source) {
    const qv::codec::Codec a = qv::entries::test::board(qv::entries::test::kBoardA);
    const qv::codec::Codec b = qv::entries::test::board(qv::entries::test::boardB());
    qv::sample::AlcCodec alc887{"ALC887", "Realtek", 0x0887, {}, {}, false};
    const auto layout = [](std::int64_t id, const qv::codec::Codec& board) {
        qv::sample::AlcLayout made;
        made.id = id;
        made.resources = qv::codec::buildResources(board, id);
        return made;
    };
    alc887.layouts = {layout(1, a), layout(2, b)};
    return qv::sample::writeAlcTree(source / "Resources", {alc887}).ok() ? source : fs::path();
}

fs::path writeDump(const fs::path& file) {
    std::ofstream(file) << qv::entries::test::kBoardA;
    return file;
}

// An OpenCore configuration that loads AppleALC, as most users' do.
fs::path writeOpenCoreConfig(const fs::path& file) {
    fs::create_directories(file.parent_path());
    const auto kext = [](const char* bundle) {
        return qv::plist::Dictionary{{"BundlePath", bundle}, {"Enabled", true}};
    };
    const qv::plist::Dictionary config{
        {"Kernel", qv::plist::Dictionary{{"Add", qv::plist::Array{kext("Lilu.kext"),
                                                                  kext("AppleALC.kext")}}}},
        {"Misc", qv::plist::Dictionary{}}};
    return qv::plist::writeFile(file, config).ok() ? file : fs::path();
}

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// AppleALC's users in the window: their tree taken and kept, its layouts fitted beside the
// catalogue's, the ways on writing what the command line writes, and a run that asks before it
// would switch AppleALC off.
class AppleAlcGuiTest : public QObject {
    Q_OBJECT
  private slots:
    // A dropped source folder is said in one line and kept for the next session until forgotten.
    void aDroppedTreeIsSaidAndKept() {
        qv::test::LaunchedSession s;
        const fs::path tree = writeTree(s.env.root / "AppleALC");
        QVERIFY(!tree.empty());
        QVERIFY(qv::test::dropFiles(&s.window(), {tree}));
        const QString said = "AppleALC's tree at " +
                             QString::fromStdString((tree / "Resources").string()) +
                             ": 1 codec folder, 2 layouts, no problems.";
        QTRY_COMPARE(shownLineStartingWith(s.window().console(), said).color, QColor(Qt::white));
        QCOMPARE(s.controller().appleAlcTreePath, std::optional<std::string>(tree.string()));

        // The next start takes it again, and says where it comes from.
        s.session.reset();
        s.session = std::make_unique<qv::gui::DesktopSession>(s.env.makeAppDelegate());
        s.session->launch();
        QTRY_VERIFY(shownLineStartingWith(s.window().console(), said)
                        .text.endsWith("Kept from an earlier session (File → Forget AppleALC's "
                                       "Tree clears it)."));
        QVERIFY(s.controller().appleAlcTree != nullptr);
        qv::test::menuAction(s.window(), "Forget AppleALC's Tree")->trigger();
        QVERIFY(s.controller().appleAlcTree == nullptr);

        s.session.reset();
        s.session = std::make_unique<qv::gui::DesktopSession>(s.env.makeAppDelegate());
        s.session->launch();
        QVERIFY(s.controller().appleAlcTree == nullptr);
        QCOMPARE(shownLineStartingWith(s.window().console(), "AppleALC's tree").text, QString());
    }

    // Tree and dump together: the fit sheet shows the tree's layouts as `codec fit --applealc`
    // does, the best first offered; without a configuration, the way to try it.
    void theFitSheetShowsAppleAlcsLayouts() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        const fs::path tree = writeTree(s.env.root / "AppleALC");
        const fs::path dump = writeDump(s.env.root / "board.txt");
        QVERIFY(qv::test::dropFiles(&s.window(), {tree, dump}));
        QTRY_VERIFY(s.sheet("codecDumpFitWindow")->isVisible());
        const QString fit = s.widget<QPlainTextEdit>("codecDumpFitTextView")->toPlainText();
        const auto command =
            runQuorvane({"codec", "fit", dump.string(), "--applealc", tree.string()});
        QCOMPARE(command.exitCode, 0);
        // The report up to its best, as the command prints it; what to do next is each face's.
        const std::size_t best = command.output.find("\nBest: AppleALC ALC887 layout 1: ");
        QVERIFY2(best != std::string::npos, command.output.c_str());
        const QString report =
            QString::fromStdString(command.output.substr(0, command.output.find('\n', best + 1)));
        QVERIFY2(fit.contains(report), qPrintable(fit + "\n---\n" + report));
        QAbstractButton* use = s.button("useAppleAlcFitButton");
        QVERIFY(use->isVisible());
        QCOMPARE(use->text(), QString("Use AppleALC layout 1"));
        QVERIFY(s.button("buildAppleAlcButton")->isVisible());

        qv::test::click(use);
        QTRY_VERIFY(!s.sheet("codecDumpFitWindow")->isVisible());
        QTRY_VERIFY(
            !shownLineStartingWith(s.window().console(), "Open your config.plist").text.isEmpty());
        QVERIFY(!shownLineStartingWith(s.window().console(),
                                       "To try it: add alcid=1 to boot-args and restart.")
                     .text.isEmpty());
        QVERIFY(command.output.find("To try it: add alcid=1 to boot-args and restart.\n") !=
                std::string::npos);
        QVERIFY(!fs::exists(s.env.paths.outputRoot));
    }

    // Both ways on write, byte for byte, what `config applealc` and `codec resources --applealc`
    // write.
    void theWaysOnWriteWhatTheCommandsWrite() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        AppDelegate& c = s.controller();
        const fs::path tree = writeTree(s.env.root / "AppleALC");
        const fs::path dump = writeDump(s.env.root / "board.txt");
        const fs::path config = writeOpenCoreConfig(s.env.root / "EFI/OC/config.plist");
        const std::string userBytes = contentOf(config);
        QVERIFY(qv::test::dropFiles(&s.window(), {tree, dump, config}));
        QTRY_VERIFY(s.sheet("codecDumpFitWindow")->isVisible());
        qv::test::click(s.button("useAppleAlcFitButton"));
        QTRY_VERIFY(!s.sheet("codecDumpFitWindow")->isVisible());
        const fs::path copy = s.env.paths.outputRoot / "AppleALC/OpenCore/config.plist";
        QTRY_VERIFY(fs::exists(copy));
        const fs::path expected = s.env.root / "expected.plist";
        const auto configRun =
            runQuorvane({"config", "applealc", config.string(), "--layout", "1", "-o",
                         expected.string(), "--sysfs", s.env.sysfsRoot.string()});
        QCOMPARE(configRun.exitCode, 0);
        QVERIFY(contentOf(copy) == contentOf(expected));
        QVERIFY(contentOf(config) == userBytes);
        QCOMPARE(shownLineStartingWith(s.window().console(),
                                       "Your OpenCore config.plist, in the "
                                       "merged copy: ")
                     .color,
                 QColor(Qt::yellow));

        c.showCodecDumpFitWindow();
        QTRY_VERIFY(s.sheet("codecDumpFitWindow")->isVisible());
        qv::test::click(s.button("buildAppleAlcButton"));
        const fs::path overlay = s.env.paths.outputRoot / "AppleALC/Resources for layout 11";
        QTRY_VERIFY(fs::exists(overlay / "README.txt"));
        const fs::path byCommand = s.env.root / "overlay";
        const auto resourcesRun = runQuorvane({"codec", "resources", dump.string(), "--applealc",
                                               tree.string(), "-o", byCommand.string()});
        QCOMPARE(resourcesRun.exitCode, 0);
        QVERIFY(!qv::test::folderContents(overlay).empty());
        QVERIFY(qv::test::folderContents(overlay) == qv::test::folderContents(byCommand));
        QTRY_VERIFY(!shownLineStartingWith(s.window().console(),
                                           "Layout 11 for AppleALC's ALC887 "
                                           "folder: ")
                         .text.isEmpty());
    }

    // A patch run that would switch off the AppleALC the configuration loads asks which route:
    // Cancel starts nothing, AppleALC starts no run, the patched driver runs as before.
    void aRunAsksBeforeSwitchingAppleAlcOff() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        AppDelegate& c = s.controller();
        const fs::path config = writeOpenCoreConfig(s.env.root / "EFI/OC/config.plist");
        QVERIFY(qv::test::dropFiles(&s.window(), {config}));
        QVERIFY(qv::test::chooseItem(s.popUp("codecsPopupLaptops"), "Realtek ALC269"));
        QDialog* question = s.sheet("appleAlcRouteWindow");
        QPlainTextEdit* console = s.window().console();

        qv::test::click(s.button("patchButton"));
        QTRY_VERIFY(question->isVisible());
        const QString asked = s.widget<QLabel>("appleAlcRouteTextField")->text();
        QVERIFY2(asked.contains("\nAppleALC with a layout: ") &&
                     asked.contains("macOS 26 once AppleHDA is put back") &&
                     asked.contains("\nThe patched driver with AppleALC off: macOS up to 10.15"),
                 qPrintable(asked));
        qv::test::click(s.button("appleAlcRouteCancelButton"));
        QTRY_VERIFY(!question->isVisible());
        QCOMPARE(c.runState.load(), qv::RunState::Idle);
        QTRY_VERIFY(!shownLineStartingWith(console, "Patch run cancelled").text.isEmpty());

        qv::test::click(s.button("patchButton"));
        QTRY_VERIFY(question->isVisible());
        qv::test::click(s.button("appleAlcRouteButton"));
        QTRY_VERIFY(!question->isVisible());
        QTRY_COMPARE(shownLineStartingWith(console, "AppleALC's route needs the layout").color,
                     QColor(Qt::yellow));
        QCOMPARE(c.runState.load(), qv::RunState::Idle);
        QVERIFY(!fs::exists(s.env.paths.outputRoot));

        qv::test::click(s.button("patchButton"));
        QTRY_VERIFY(question->isVisible());
        qv::test::click(s.button("patchedDriverRouteButton"));
        QTRY_VERIFY_WITH_TIMEOUT(
            c.runState == qv::RunState::Idle && s.button("patchButton")->isEnabled(), 60000);
        QVERIFY(c.lastRunCompleted);
        QCOMPARE(shownLineStartingWith(console,
                                       "Your OpenCore config.plist, in the merged copy: "
                                       "Kernel → Add[1] (AppleALC.kext)")
                     .color,
                 QColor(Qt::yellow));
    }
};

QV_GUI_TEST_SUITE(AppleAlcGuiTest);

#include "AppleAlcGuiTest.moc"
