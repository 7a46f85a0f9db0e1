/*
 * Starts the desktop GUI. A short-lived core application first answers requests that need no
 * display, then the real application parses the options, opens an optional log, creates a private
 * working area and starts a DesktopSession around a new controller. The controller decides whether
 * closing the window quits, and quitting always terminates the session. The screenshot and
 * first-paint options end the process after the window's first paint.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QPixmap>
#include <cstdio>

#include "app/AppDelegate.h"
#include "gui/CommandLine.h"
#include "gui/DesktopSession.h"
#include "gui/FirstPaint.h"
#include "gui/MainWindow.h"
#include "platform/ConsoleLog.h"
#include "platform/ExitCleanup.h"

int main(int argc, char** argv) {
    // Before any thread starts: a signal then removes the working area and a run's staging.
    qv::cleanup::installSignalCleanup();
    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
    {
        // The help, version and command tree are answered by a core application, which needs
        // no display.
        QCoreApplication core(argc, argv);
        // The core application is scoped so it is destroyed before QApplication is created, since
        // Qt allows only one application object at a time.
        if (auto status = qv::gui::answerBeforeStart(QCoreApplication::arguments())) {
            return *status;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quorvane");
    QApplication::setApplicationVersion(QV_VERSION);
    // The installed launcher and icon, which desktops show for the window.
    QGuiApplication::setDesktopFileName(QV_DESKTOP_ID);
    QApplication::setWindowIcon(QIcon::fromTheme(QV_DESKTOP_ID));

    qv::gui::CommandLineOptions options;
    if (auto status = qv::gui::parseCommandLine(QApplication::arguments(), options)) {
        return *status;
    }

    // A log that fails to open stops the launch with status 1 rather than running without it.
    std::shared_ptr<qv::LogFileSink> log;
    if (!options.log.isEmpty()) {
        auto opened = qv::LogFileSink::open(options.log.toStdString());
        if (!opened) {
            std::fprintf(stderr, "quorvane-gui: %s\n", opened.error().c_str());
            return 1;
        }
        log = *opened;
    }

    qv::WorkArea workArea;
    // The session is declared after workArea, so it is destroyed first and the work area's folder
    // outlives it.
    if (workArea.path().empty()) {
        std::fputs("quorvane-gui: cannot make a private working folder\n", stderr);
        return 1;
    }
    qv::Paths paths = qv::defaultPaths();
    paths.workArea = workArea.path();

    qv::gui::DesktopSession session(std::make_unique<AppDelegate>(paths));
    if (log) {
        session.controller().console.addSink(log);
    }
    qv::gui::MainWindow& window = session.window();
    // Quitting on last window close is turned off here and connected back only when the controller
    // asks for it.
    QApplication::setQuitOnLastWindowClosed(false);
    if (session.controller().applicationShouldTerminateAfterLastWindowClosed()) {
        QObject::connect(&window, &qv::gui::MainWindow::closed, &app, &QApplication::quit);
    }
    QObject::connect(&app, &QApplication::aboutToQuit, [&session] { session.terminate(); });

    session.launch(options.files);
    if (!options.screenshot.isEmpty()) {
        new qv::gui::FirstPaint(&window, [&] {
            // Queued main-thread work is drained first so the grab shows its results; the exit
            // status is 1 when the PNG cannot be written.
            session.controller().mainQueue.drain();
            const bool saved = window.grab().save(options.screenshot, "PNG");
            if (!saved) {
                std::fprintf(stderr, "quorvane-gui: cannot write %s\n",
                             qPrintable(options.screenshot));
            }
            QApplication::exit(saved ? 0 : 1);
        });
    } else if (options.quitAfterFirstPaint) {
        new qv::gui::FirstPaint(&window, [&] {
            // nsecsElapsed divided by 1e6 gives milliseconds, measured from the start of main.
            std::printf("first paint after %.1f ms\n", sinceLaunch.nsecsElapsed() / 1e6);
            std::fflush(stdout);
            QApplication::exit(0);
        });
    }
    return QApplication::exec();
}
