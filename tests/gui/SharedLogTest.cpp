/*
 * Checks the console's text export, where every line is written as its colour word, a colon and
 * its text, and a text holding a newline becomes several such lines. Two tests work inside a
 * LaunchedSession and call saveConsole directly after driving the console or a run. The others
 * start the quorvane-gui program as a child process with a temporary HOME and XDG folders, run it
 * offscreen with --log and --screenshot, then search the log file for the expected lines. The
 * child's output is thrown away, so only its exit status and the log file show what it did.
 */
#include <sys/wait.h>

#include <QPlainTextEdit>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "codec/SmallCodec.h"
#include "gui/ConsoleWidgetSink.h"
#include "gui/GuiTestSuites.h"
#include "gui/LaunchedSession.h"
#include "platform/ConsoleLog.h"
#include "plist/Codec.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string contentOf(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the desktop program offscreen in a temporary user's world with the arguments; answers
// its exit status.
int runWindowProgram(const fs::path& home, const std::string& arguments) {
    // HOME and the XDG variables send the program's settings and data lookups into the temporary
    // home, the offscreen platform needs no display, and paths are wrapped in single quotes so
    // spaces survive the shell.
    const std::string command =
        "env HOME='" + home.string() + "' XDG_CONFIG_HOME='" + (home / ".config").string() +
        "' XDG_DATA_HOME='" + (home / ".local/share").string() +
        "' QT_QPA_PLATFORM=offscreen QUORVANE_UPDATE_URL=http://127.0.0.1:1/ '" +
        std::string(QV_RUNTIME_DIR) + "/quorvane-gui' " + arguments + " >/dev/null 2>&1";
    // std::system returns a wait status; a program ended by a signal gives -1, which fails every
    // comparison with 0.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

}  // namespace

// The console as a user shares it: File → Save Console… and quorvane-gui --log FILE, each line
// with its colour as a word.
class SharedLogTest : public QObject {
    Q_OBJECT
  private slots:
    void savedConsoleHoldsWhatTheConsoleShows() {
        qv::test::LaunchedSession s;
        QVERIFY(qv::test::menuAction(s.window(), "Save Console…"));
        AppDelegate& c = s.controller();
        // Clearing first means the file holds only the two appends below.
        c.console.clear();
        // The embedded newline splits this text into two saved lines, each prefixed with "white:
        // ", as the expected text shows.
        c.appendText("get user config.plist at /a/config.plist,\nthat will be used!",
                     qv::Color::White);
        c.appendText("No AppleHDA.kext at /x, aborting.", qv::Color::Red);
        // Runs whatever is queued on the controller's main queue before saving, so both appends
        // are in the console when it is written.
        c.mainQueue.drain();
        const fs::path file = s.env.root / "console.txt";
        QVERIFY(s.window().saveConsole(file).ok());
        QCOMPARE(contentOf(file), std::string("white: get user config.plist at /a/config.plist,\n"
                                              "white: that will be used!\n"
                                              "red: No AppleHDA.kext at /x, aborting.\n"));
        // Saving into a folder that does not exist reports failure rather than creating the
        // folder.
        QVERIFY(!s.window().saveConsole(s.env.root / "missing/console.txt").ok());
    }

    // Each run and each drop starts after a separator: a failed run's red line stays, and Save
    // Console… saves it with every line of the next run, its first included.
    void theConsoleKeepsEarlierRuns() {
        qv::test::LaunchedSession s;
        QVERIFY(s.menusFilled);
        AppDelegate& c = s.controller();
        // This first click is refused because no codec is chosen, which leaves a red line ahead of
        // the real run.
        qv::test::click(s.button("patchButton"));
        QPlainTextEdit* console = s.window().console();
        QTRY_COMPARE(qv::test::shownLineStartingWith(console, "You need to select a codec!").color,
                     QColor(Qt::red));
        QTRY_VERIFY(s.button("patchButton")->isEnabled());
        QVERIFY(qv::test::chooseItem(s.popUp("codecsPopupDesktops"), "Realtek ALC887"));
        qv::test::click(s.button("patchButton"));
        QTRY_VERIFY(s.sheet("layoutIdChooserWindow")->isVisible());
        qv::test::click(s.button("layoutIdChooserOKbutton"));
        // The wait requires a completed run, not just an Idle state, which the refused click above
        // also leaves.
        QTRY_VERIFY_WITH_TIMEOUT(c.runState == qv::RunState::Idle && c.lastRunCompleted, 60000);
        c.mainQueue.drain();

        QCOMPARE(qv::test::shownLineStartingWith(console, "You need to select a codec!").color,
                 QColor(Qt::red));
        const fs::path file = s.env.root / "console.txt";
        QVERIFY(s.window().saveConsole(file).ok());
        const std::string saved = contentOf(file);
        // The separator as it reads in the saved text, so it can be searched for in the file.
        const std::string separator = qv::consoleLogText(qv::gui::kSeparatorLine);
        // Each search starts at the previous hit, so the order is fixed: the red refusal, then a
        // separator, then the next run's first green line; if one step is missing, find returns
        // npos and every later search also returns npos.
        const std::size_t failed = saved.find("red: You need to select a codec!");
        const std::size_t second = saved.find(separator, failed);
        const std::size_t first = saved.find("green: AppleHDA version: ", second);
        QVERIFY2(failed != std::string::npos && second != std::string::npos &&
                     first != std::string::npos,
                 saved.c_str());
    }

    // A start with a bundle, a configuration and a file of no use: the bundle and the
    // configuration are used, the other file gets its own line, and nothing is refused.
    void aStartWithFilesIsLogged() {
        qv::test::TemporaryFolder root;
        const fs::path home = root / "home";
        fs::create_directories(home / "Desktop");
        const fs::path bundle = root / "mine/AppleHDA.kext";
        fs::create_directories(bundle.parent_path());
        // An empty option set writes a plain sample bundle to act as the user's AppleHDA.kext.
        QVERIFY(qv::sample::writeBundle(bundle, {}).ok());
        const fs::path config = root / "mine/config.plist";
        // The smallest config.plist the program must accept: a root dictionary whose Boot entry is
        // an empty dictionary.
        QVERIFY(
            qv::plist::writeFile(config, qv::plist::Dictionary{{"Boot", qv::plist::Dictionary{}}}));
        const fs::path notes = root / "mine/notes.txt";
        std::ofstream(notes) << "notes";
        const fs::path log = root / "console.log";
        // The bundle, configuration and notes follow the options as plain file arguments, and the
        // program must still exit with status 0.
        QCOMPARE(runWindowProgram(home, "--log " + quoted(log) + " --screenshot " +
                                            quoted(root / "shot.png") + " " + quoted(bundle) + " " +
                                            quoted(config) + " " + quoted(notes)),
                 0);
        const std::string text = contentOf(log);
        // The bundle notice spans two log lines, so its expected text holds both prefixes.
        for (const std::string& line :
             {std::string("green: Scanning the files named on the command line..\n"),
              "white: get user AppleHDA.kext at " + bundle.string() +
                  ",\nwhite: that will be used!\n",
              "white: get user config.plist at " + config.string() + ",\n",
              "yellow: " + notes.string() +
                  " is not AppleHDA.kext, a config.plist, Platforms.xml, "
                  "Info.plist or a layout file: not used.\n"}) {
            QVERIFY2(text.find(line) != std::string::npos, (line + "\nnot in:\n" + text).c_str());
        }
        QVERIFY2(text.find("red:") == std::string::npos, text.c_str());
        // Because a bundle was given, no notice about a missing system bundle may appear.
        QVERIFY2(text.find("No AppleHDA.kext at") == std::string::npos,
                 "no notice of a missing system bundle when one was given");
        // The screenshot file shows that the program got as far as writing it.
        QVERIFY(fs::exists(root / "shot.png"));
    }

    // An output folder chosen in an earlier session that has gone missing is said at start-up.
    void aChosenFolderGoneMissingIsSaidAtStart() {
        qv::test::TemporaryFolder root;
        const fs::path home = root / "home";
        fs::create_directories(home / "Desktop");
        fs::create_directories(home / ".local/share/Quorvane");
        const fs::path gone = root / "usb/patched";
        // Writes a settings file whose outputFolder names a path that is never created.
        std::ofstream(home / ".local/share/Quorvane/quorvane-gui.conf")
            << "[General]\noutputFolder=" << gone.string() << "\n";
        const fs::path log = root / "console.log";
        QCOMPARE(runWindowProgram(
                     home, "--log " + quoted(log) + " --screenshot " + quoted(root / "shot.png")),
                 0);
        const std::string text = contentOf(log);
        QVERIFY2(
            text.find("yellow: The output folder " + gone.string() +
                      " you chose is missing: the next run makes it again") != std::string::npos,
            text.c_str());
        // At start-up the missing folder is only reported and is not created.
        QVERIFY(!fs::exists(gone));
    }

    // A codec dump opened with no driver bundle says first that one is needed, and is kept.
    void aDumpWithoutABundleSaysABundleIsNeeded() {
        qv::test::TemporaryFolder root;
        const fs::path home = root / "home";
        fs::create_directories(home / "Desktop");
        const fs::path dump = root / "codec.txt";
        // The small codec text stands as the user's dump, and no bundle is passed with it.
        std::ofstream(dump) << qv::codec::test::kSmallCodecText;
        const fs::path log = root / "console.log";
        QCOMPARE(runWindowProgram(home, "--log " + quoted(log) + " --screenshot " +
                                            quoted(root / "shot.png") + " " + quoted(dump)),
                 0);
        const std::string text = contentOf(log);
        QVERIFY2(text.find("white: get codec dump at " + dump.string()) != std::string::npos,
                 text.c_str());
        QVERIFY2(text.find("yellow: The codec dump is kept: open your vanilla AppleHDA.kext") !=
                     std::string::npos,
                 text.c_str());
        // A missing system bundle here is a yellow notice; the next check forbids any red line.
        QVERIFY2(text.find("yellow: No AppleHDA.kext at") != std::string::npos, text.c_str());
        QVERIFY2(text.find("red:") == std::string::npos, text.c_str());
    }
};

// Registers the class with the GUI test suites.
QV_GUI_TEST_SUITE(SharedLogTest);

#include "SharedLogTest.moc"
