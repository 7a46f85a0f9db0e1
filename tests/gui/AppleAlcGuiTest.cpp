/*
 * Drives the desktop window through its AppleALC features and checks each result against what the
 * quorvane command line prints or writes for the same inputs. Helpers build an AppleALC source
 * tree whose ALC887 layouts are made from the two test boards, a dump file, and an OpenCore
 * configuration loading AppleALC. Each slot starts its own LaunchedSession, drops files onto the
 * window, and then watches console lines, their colours and the fit sheet. Comparing the window's
 * text with runQuorvane output keeps both faces using the same words. The moc output is included
 * at the end because the QObject class is declared in this source.
 */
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
// for board B; with a comment, layout 3 made for board A too, its Files entry commented so.
fs::path writeTree(const fs::path& source, const std::string& comment = {}) {
    const qv::codec::Codec a = qv::entries::test::board(qv::entries::test::kBoardA);
    const qv::codec::Codec b = qv::entries::test::board(qv::entries::test::boardB());
    // Names the folder and codec ID; the other fields are left empty or false here, and the
    // layouts are filled in below.
    qv::sample::AlcCodec alc887{"ALC887", "Realtek", 0x0887, {}, {}, false};
    const auto layout = [](std::int64_t id, const qv::codec::Codec& board) {
        qv::sample::AlcLayout made;
        made.id = id;
        // Resources are built from the board itself for that ID, so layout 1 is made to match
        // board A exactly and layout 2 to match board B.
        made.resources = qv::codec::buildResources(board, id);
        return made;
    };
    alc887.layouts = {layout(1, a), layout(2, b)};
    // Only the machine-names test passes a comment; it then has two layouts made from board A, and
    // the comment alone has to pick layout 3.
    if (!comment.empty()) {
        alc887.layouts.push_back(layout(3, a));
        alc887.layouts.back().comment = comment;
    }
    // Returns an empty path when the write fails, which callers check. Otherwise it returns the
    // folder above Resources, since that folder is what gets dropped.
    return qv::sample::writeAlcTree(source / "Resources", {alc887}).ok() ? source : fs::path();
}

fs::path writeDump(const fs::path& file) {
    // Board A's exact text, so layout 1 is the tree's closest match for this dump.
    std::ofstream(file) << qv::entries::test::kBoardA;
    return file;
}

// An OpenCore configuration that loads AppleALC, as most users' do.
fs::path writeOpenCoreConfig(const fs::path& file) {
    // The nested EFI/OC folders are created before the plist is written into them.
    fs::create_directories(file.parent_path());
    const auto kext = [](const char* bundle) {
        return qv::plist::Dictionary{{"BundlePath", bundle}, {"Enabled", true}};
    };
    // Lilu comes first and AppleALC second, so AppleALC sits at Kernel → Add[1], the index the
    // patch-run test expects in its console line.
    const qv::plist::Dictionary config{
        {"Kernel", qv::plist::Dictionary{{"Add", qv::plist::Array{kext("Lilu.kext"),
                                                                  kext("AppleALC.kext")}}}},
        {"Misc", qv::plist::Dictionary{}}};
    // An empty path signals a failed write, as with writeTree.
    return qv::plist::writeFile(file, config).ok() ? file : fs::path();
}

// An alsa-info report's DMI lines, as they name the machine the dump was taken on.
constexpr const char* kNovaReport =
    "!!DMI Information\n!!---------------\n\nManufacturer:      Example Corp.\nProduct Name:   "
    "   Nova 15 N2\n\n!!Kernel Information\n!!------------------\n\n!!HDA-Intel Codec "
    "information\n";

// A codec dump of an HDMI codec alone.
constexpr const char* kHdmiDump =
    "Codec: Intel Kabylake HDMI\nAddress: 2\nVendor Id: 0x8086280b\n"
    "Node 0x05 [Pin Complex] wcaps 0x40778d: 8-Channels Digital Amp-Out CP\n"
    "  Pincap 0x0b000094: OUT Detect HBR HDMI DP\n"
    "  Pin Default 0x18560010: [Jack] Digital Out at Int HDMI\n";

std::string contentOf(const fs::path& file) {
    // Read in binary so that byte comparisons of written plists see exactly what is on disk.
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
        // One codec folder and two layouts, because no comment was given and layout 3 is absent.
        const QString said = "AppleALC's tree at " +
                             QString::fromStdString((tree / "Resources").string()) +
                             ": 1 codec folder, 2 layouts, no problems.";
        // White marks a plain report; the tests below use yellow for warnings and red for errors.
        QTRY_COMPARE(shownLineStartingWith(s.window().console(), said).color, QColor(Qt::white));
        QCOMPARE(s.controller().appleAlcTreePath, std::optional<std::string>(tree.string()));

        // The next start takes it again, and says where it comes from.
        s.session.reset();
        // A new session built from the same environment stands in for the next start, which reads
        // the kept tree path back.
        s.session = std::make_unique<qv::gui::DesktopSession>(s.env.makeAppDelegate());
        s.session->launch();
        // The same summary comes back with a suffix saying it was kept, and naming the menu item
        // that forgets it.
        QTRY_VERIFY(shownLineStartingWith(s.window().console(), said)
                        .text.endsWith("Kept from an earlier session (File → Forget AppleALC's "
                                       "Tree clears it)."));
        QVERIFY(s.controller().appleAlcTree != nullptr);
        // Forgetting clears the tree at once. After the following restart, no tree is loaded and
        // no tree line is shown at all: the lookup returns empty text.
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
        // Dropping a tree and a dump together opens the fit sheet without any menu action.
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
        // The button names the best layout number, here layout 1, since the dump is board A.
        QCOMPARE(use->text(), QString("Use AppleALC layout 1"));
        QVERIFY(s.button("buildAppleAlcButton")->isVisible());

        // With no configuration dropped, Use only tells the user what to do. Both the console and
        // the command say to add alcid=1. Nothing is written to the output root.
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
        // Captured before the drop, so the check below proves the user's own file is left
        // untouched and only a merged copy is written.
        const std::string userBytes = contentOf(config);
        QVERIFY(qv::test::dropFiles(&s.window(), {tree, dump, config}));
        QTRY_VERIFY(s.sheet("codecDumpFitWindow")->isVisible());
        qv::test::click(s.button("useAppleAlcFitButton"));
        QTRY_VERIFY(!s.sheet("codecDumpFitWindow")->isVisible());
        const fs::path copy = s.env.paths.outputRoot / "AppleALC/OpenCore/config.plist";
        QTRY_VERIFY(fs::exists(copy));
        const fs::path expected = s.env.root / "expected.plist";
        // The same merge, run through the command with layout 1. It points --sysfs at the
        // session's fake sysfs, so both faces read the same machine before their bytes are
        // compared.
        const auto configRun =
            runQuorvane({"config", "applealc", config.string(), "--layout", "1", "-o",
                         expected.string(), "--sysfs", s.env.sysfsRoot.string()});
        QCOMPARE(configRun.exitCode, 0);
        QVERIFY(contentOf(copy) == contentOf(expected));
        QVERIFY(contentOf(config) == userBytes);
        // A yellow line flags the user's configuration as it appears in the merged copy.
        QCOMPARE(shownLineStartingWith(s.window().console(),
                                       "Your OpenCore config.plist, in the "
                                       "merged copy: ")
                     .color,
                 QColor(Qt::yellow));

        // The sheet is reopened through the controller, because Use closed it.
        c.showCodecDumpFitWindow();
        QTRY_VERIFY(s.sheet("codecDumpFitWindow")->isVisible());
        qv::test::click(s.button("buildAppleAlcButton"));
        const fs::path overlay = s.env.paths.outputRoot / "AppleALC/Resources for layout 11";
        // Waits for the overlay's README.txt before comparing folders.
        QTRY_VERIFY(fs::exists(overlay / "README.txt"));
        const fs::path byCommand = s.env.root / "overlay";
        const auto resourcesRun = runQuorvane({"codec", "resources", dump.string(), "--applealc",
                                               tree.string(), "-o", byCommand.string()});
        QCOMPARE(resourcesRun.exitCode, 0);
        // Checked as non-empty first, so two empty folders cannot pass the comparison.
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
        // The only file dropped is a configuration that loads AppleALC, so a patch run would
        // switch it off and has to ask first.
        const fs::path config = writeOpenCoreConfig(s.env.root / "EFI/OC/config.plist");
        QVERIFY(qv::test::dropFiles(&s.window(), {config}));
        QVERIFY(qv::test::chooseItem(s.popUp("codecsPopupLaptops"), "Realtek ALC269"));
        QDialog* question = s.sheet("appleAlcRouteWindow");
        QPlainTextEdit* console = s.window().console();

        qv::test::click(s.button("patchButton"));
        QTRY_VERIFY(question->isVisible());
        const QString asked = s.widget<QLabel>("appleAlcRouteTextField")->text();
        // The question offers both routes with the macOS versions each one serves.
        QVERIFY2(asked.contains("\nAppleALC with a layout: ") &&
                     asked.contains("macOS 26 once AppleHDA is put back") &&
                     asked.contains("\nThe patched driver with AppleALC off: macOS up to 10.15"),
                 qPrintable(asked));
        // Cancel leaves the run state Idle and logs the cancellation. The next two rounds reopen
        // the same sheet.
        qv::test::click(s.button("appleAlcRouteCancelButton"));
        QTRY_VERIFY(!question->isVisible());
        QCOMPARE(c.runState.load(), qv::RunState::Idle);
        QTRY_VERIFY(!shownLineStartingWith(console, "Patch run cancelled").text.isEmpty());

        qv::test::click(s.button("patchButton"));
        QTRY_VERIFY(question->isVisible());
        // The AppleALC route needs a layout that this session never chose. It warns in yellow, and
        // it starts no run and writes nothing.
        qv::test::click(s.button("appleAlcRouteButton"));
        QTRY_VERIFY(!question->isVisible());
        QTRY_COMPARE(shownLineStartingWith(console, "AppleALC's route needs the layout").color,
                     QColor(Qt::yellow));
        QCOMPARE(c.runState.load(), qv::RunState::Idle);
        QVERIFY(!fs::exists(s.env.paths.outputRoot));

        qv::test::click(s.button("patchButton"));
        QTRY_VERIFY(question->isVisible());
        qv::test::click(s.button("patchedDriverRouteButton"));
        // The patched-driver route runs a full patch, so the wait allows up to 60 seconds for Idle
        // and a re-enabled button.
        QTRY_VERIFY_WITH_TIMEOUT(
            c.runState == qv::RunState::Idle && s.button("patchButton")->isEnabled(), 60000);
        QVERIFY(c.lastRunCompleted);
        // The merged copy names AppleALC at Add[1], following the order set by
        // writeOpenCoreConfig.
        QCOMPARE(shownLineStartingWith(console,
                                       "Your OpenCore config.plist, in the merged copy: "
                                       "Kernel → Add[1] (AppleALC.kext)")
                     .color,
                 QColor(Qt::yellow));
    }

    // The machine's names pick the layout made for it, from the report's DMI lines or, for this
    // machine's codec (Tools → Which AppleALC Layout Fits This Machine, which reads the kernel's
    // codec files), from this machine's DMI.
    void theMachinesNamesPickItsLayout() {
        // One case takes the machine's names from a dropped report; the other takes them from the
        // fake sysfs DMI files, with the codec read from the fake proc tree.
        const struct {
            const char* name;
            bool fromReport;
        } cases[] = {{"an alsa-info report", true}, {"this machine's codec", false}};
        for (const auto& c : cases) {
            // Each case gets a fresh session, so no tree, dump or fit carries over between them.
            qv::test::LaunchedSession s;
            QVERIFY2(s.menusFilled, c.name);
            QAction* fitHere =
                qv::test::menuAction(s.window(), "Which AppleALC Layout Fits This Machine");
            QVERIFY(fitHere);
            // Layout 3's comment names the machine the later DMI lines describe.
            const fs::path tree =
                writeTree(s.env.root / "AppleALC", "ALC887 for Example Nova 15 N2 by someone");
            fs::path dump = s.env.root / "alsa-info.txt";
            if (c.fromReport) {
                // The report's DMI lines come first, then board A's dump, as one alsa-info file.
                std::ofstream(dump) << kNovaReport << qv::entries::test::kBoardA;
                QVERIFY(qv::test::dropFiles(&s.window(), {tree, dump}));
            } else {
                // Triggered before any tree is loaded, it only warns in yellow.
                fitHere->trigger();
                QTRY_COMPARE(
                    shownLineStartingWith(s.window().console(),
                                          "Which AppleALC layout fits needs AppleALC's tree")
                        .color,
                    QColor(Qt::yellow));
                QVERIFY(qv::test::dropFiles(&s.window(), {tree}));
                // With a tree but no codec file yet under the fake proc root, it reports that this
                // machine has no codec to fit.
                fitHere->trigger();
                QTRY_VERIFY2(!shownLineStartingWith(s.window().console(),
                                                    "No codec of this machine to fit: ")
                                  .text.isEmpty(),
                             c.name);
                // The codec file goes where the kernel lists codecs under the fake proc root. The
                // DMI vendor and product files go under the fake sysfs, and they match layout 3's
                // comment.
                dump = s.env.procRoot / "asound/card0/codec#0";
                fs::create_directories(dump.parent_path());
                std::ofstream(dump) << qv::entries::test::kBoardA;
                const fs::path dmi = s.env.sysfsRoot / "class/dmi/id";
                fs::create_directories(dmi);
                std::ofstream(dmi / "sys_vendor") << "Example Corp.\n";
                std::ofstream(dmi / "product_name") << "Nova 15 N2\n";
                fitHere->trigger();
            }
            QTRY_VERIFY2(s.sheet("codecDumpFitWindow")->isVisible(), c.name);
            const QString fit = s.widget<QPlainTextEdit>("codecDumpFitTextView")->toPlainText();
            // Layouts 1 and 3 are both made from board A, so their pins fit equally well; the
            // comment naming the machine makes layout 3 the best.
            QVERIFY2(fit.contains("\nBest: AppleALC ALC887 layout 3: keeps your board's pin "
                                  "defaults on 6 of 6 wired pins; its comment names Example Nova "
                                  "15 N2."),
                     qPrintable(fit));
            QCOMPARE(s.button("useAppleAlcFitButton")->text(), QString("Use AppleALC layout 3"));
            // The kept dump path is the report in one case and the proc codec file in the other.
            QCOMPARE(s.controller().codecDumpPath, std::optional<std::string>(dump.string()));
        }
    }

    // A tree damaged where the dump's codec needs it: each damaged file named in red with what is
    // wrong, in the command line's words, and what to do; AppleALC offers nothing. A damaged
    // folder of another codec is one line, and the fit goes on.
    void aDamagedTreeIsSaidAndOffersNothing() {
        // Two of the files are ones ALC887's layouts need; the ALC269 folder belongs to another
        // codec, so its damage does not block this fit.
        const struct {
            const char* file;
            bool damaged;
        } cases[] = {
            {"ALC887/Info.plist", true},
            {"PinConfigs.kext/Contents/Info.plist", true},
            {"ALC269/Info.plist", false},
        };
        for (const auto& c : cases) {
            qv::test::LaunchedSession s;
            QVERIFY2(s.menusFilled, c.file);
            const fs::path tree = writeTree(s.env.root / "AppleALC");
            const fs::path dump = writeDump(s.env.root / "board.txt");
            // Parent folders are created in case the written tree lacks them.
            fs::create_directories((tree / "Resources" / c.file).parent_path());
            // An unterminated plist fragment that cannot be parsed.
            std::ofstream(tree / "Resources" / c.file) << "<dict><key>";
            QVERIFY(qv::test::dropFiles(&s.window(), {tree, dump}));
            QTRY_VERIFY2(s.sheet("codecDumpFitWindow")->isVisible(), c.file);
            // Standard error is merged into the output, so the command's error lines can be
            // matched against the console.
            const auto command =
                runQuorvane({"codec", "fit", dump.string(), "--applealc", tree.string()}, {},
                            qv::test::StandardError::InOutput);
            // The command fails only when the damage is in something the dump's codec needs.
            QCOMPARE(command.exitCode, c.damaged ? 1 : 0);
            QPlainTextEdit* console = s.window().console();
            const QString fit = s.widget<QPlainTextEdit>("codecDumpFitTextView")->toPlainText();
            QCOMPARE(s.button("useAppleAlcFitButton")->isVisible(), !c.damaged);
            QCOMPARE(s.button("buildAppleAlcButton")->isVisible(), !c.damaged);
            QCOMPARE(fit.contains("\nBest: AppleALC ALC887 layout"), !c.damaged);
            // In the undamaged case, one yellow line says the other folder was passed over, in the
            // same words the command prints. The tree summary notes the same problem, and continue
            // skips the damaged-case checks.
            if (!c.damaged) {
                const QString elsewhere =
                    "1 problem of the tree elsewhere (ALC269) passed over: they do not touch this "
                    "codec's layouts";
                QCOMPARE(shownLineStartingWith(console, elsewhere).color, QColor(Qt::yellow));
                QVERIFY(command.output.find("quorvane codec fit: " + elsewhere.toStdString()) !=
                        std::string::npos);
                QVERIFY2(shownLineStartingWith(console, "AppleALC's tree at ")
                             .text.endsWith("; 1 problem in codec folders (ALC269) passed over: "
                                            "each is named when a codec of its folder is fitted."),
                         qPrintable(shownLineStartingWith(console, "AppleALC's tree at ").text));
                continue;
            }
            const qv::test::ShownLine error =
                shownLineStartingWith(console, QString("error: ") + c.file + ": ");
            QCOMPARE(error.color, QColor(Qt::red));
            QVERIFY2(command.output.find("quorvane codec fit: " + error.text.toStdString() +
                                         "\n") != std::string::npos,
                     command.output.c_str());
            // The two faces share this text but end it differently: the window says to reopen the
            // tree from the menu, and the command says to run again.
            const QString whatToDo = "AppleALC's tree at " +
                                     QString::fromStdString((tree / "Resources").string()) +
                                     " is damaged where codec 0x10ec0887 needs it: mend or fetch "
                                     "again the files above";
            QCOMPARE(shownLineStartingWith(console, whatToDo).text,
                     whatToDo + ", then open it again (File → Open AppleALC's Tree…)");
            QCOMPARE(shownLineStartingWith(console, whatToDo).color, QColor(Qt::red));
            QVERIFY(command.output.find(whatToDo.toStdString() + ", then run this again") !=
                    std::string::npos);
            QVERIFY(fit.contains(error.text));
            // Nothing is offered: no AppleALC fit is kept on the controller.
            QVERIFY(!s.controller().appleAlcFit);
        }
    }

    // A dump of HDMI codecs alone is refused with what it holds and where the analog codec's dump
    // is; a dump with two analog codecs says so and fits each; both in the command line's words.
    void theDumpsAnalogCodecsAreFitted() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        const fs::path tree = writeTree(s.env.root / "AppleALC");
        const fs::path hdmi = s.env.root / "hdmi.txt";
        std::ofstream(hdmi) << kHdmiDump;
        QVERIFY(qv::test::dropFiles(&s.window(), {tree, hdmi}));
        // An HDMI-only dump is refused in red, and no codec dump is kept.
        const QString refused = "Cannot use the codec dump " +
                                QString::fromStdString(hdmi.string()) +
                                ": it holds no analog codec";
        QTRY_COMPARE(shownLineStartingWith(s.window().console(), refused).color, QColor(Qt::red));
        const qv::test::ShownLine line = shownLineStartingWith(s.window().console(), refused);
        const auto none = runQuorvane({"codec", "fit", hdmi.string(), "--applealc", tree.string()},
                                      {}, qv::test::StandardError::InOutput);
        QCOMPARE(none.exitCode, 1);
        // The console's prefix is stripped, so the rest can be compared with the command's
        // message. That message points to where the kernel lists each codec's dump.
        const std::string said =
            line.text.mid(QString("Cannot use the codec dump ").size()).toStdString();
        QVERIFY2(none.output.find("quorvane codec fit: " + said + "\n") != std::string::npos,
                 none.output.c_str());
        QVERIFY(said.find("/proc/asound/card*/codec#*") != std::string::npos);
        QVERIFY(!s.controller().codecDump);

        const fs::path two = s.env.root / "two.txt";
        // Board A appears twice, the second copy with its first "Address: 0" line changed to 1,
        // followed by an HDMI codec that is ignored.
        std::ofstream(two) << qv::entries::test::kBoardA
                           << qv::entries::test::replaced(std::string(qv::entries::test::kBoardA),
                                                          "Address: 0", "Address: 1")
                           << kHdmiDump;
        QVERIFY(qv::test::dropFiles(&s.window(), {two}));
        QTRY_VERIFY(s.sheet("codecDumpFitWindow")->isVisible());
        const QString fit = s.widget<QPlainTextEdit>("codecDumpFitTextView")->toPlainText();
        const QString both =
            "This dump holds 2 analog codecs, at addresses 0 and 1 (a board may carry its "
            "front-panel jacks on a second codec): each is fitted below";
        // The sheet adds that its buttons act on the codec at address 0, which is also the dump
        // the controller keeps.
        QVERIFY2(fit.startsWith(both + "; the sheet's ways on are for the one at address 0.\n"),
                 qPrintable(fit));
        QVERIFY(fit.contains("codec ID 0x10ec0887 at address 0\n"));
        QVERIFY(fit.contains("codec ID 0x10ec0887 at address 1\n"));
        // Each analog codec gets its own Best line, both for layout 1, since both are board A.
        QCOMPARE(fit.count("\nBest: AppleALC ALC887 layout 1: "), 2);
        const auto each = runQuorvane({"codec", "fit", two.string(), "--applealc", tree.string()});
        QCOMPARE(each.exitCode, 0);
        QVERIFY2(each.output.starts_with(both.toStdString()), each.output.c_str());
        QCOMPARE(s.controller().codecDump->address, 0u);
    }
};

// Registers the class with the shared GUI test runner.
QV_GUI_TEST_SUITE(AppleAlcGuiTest);

#include "AppleAlcGuiTest.moc"
