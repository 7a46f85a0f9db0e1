#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>

#include "app/AppDelegate.h"
#include "gui/DesktopSession.h"
#include "gui/FirstPaint.h"
#include "gui/MainWindow.h"

namespace {

constexpr int kUsage = 2;

struct Options {
    QString screenshot;
    bool quitAfterFirstPaint = false;
    std::vector<std::string> files;
};

// Parses the command line; answers the exit status when the program should stop at once.
std::optional<int> parse(const QStringList& arguments, Options& options) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Quorvane adapts Apple's HD Audio driver bundle (AppleHDA.kext) to an unsupported audio "
        "codec. Files named on the command line are used as if dropped onto the window.");
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption screenshot(
        "screenshot",
        "Save a picture of the window to FILE (PNG) once it has been shown, then exit.", "FILE");
    const QCommandLineOption quitAfterFirstPaint(
        "quit-after-first-paint",
        "Print the time from launch to the first painted window, then exit.");
    parser.addOption(screenshot);
    parser.addOption(quitAfterFirstPaint);
    parser.addPositionalArgument("files", "AppleHDA.kext, config.plist or resource files.",
                                 "[files...]");
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "quorvane-gui: %s\n", qPrintable(parser.errorText()));
        return kUsage;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("quorvane-gui %s\n", QV_VERSION);
        return 0;
    }
    options.screenshot = parser.value(screenshot);
    options.quitAfterFirstPaint = parser.isSet(quitAfterFirstPaint);
    for (const QString& f : parser.positionalArguments()) {
        options.files.push_back(f.toStdString());
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quorvane");
    QApplication::setApplicationVersion(QV_VERSION);

    Options options;
    if (auto status = parse(QApplication::arguments(), options)) {
        return *status;
    }

    qv::WorkArea workArea;
    if (workArea.path().empty()) {
        std::fputs("quorvane-gui: cannot make a private working folder\n", stderr);
        return 1;
    }
    qv::Paths paths = qv::defaultPaths();
    paths.workArea = workArea.path();

    qv::gui::DesktopSession session(std::make_unique<AppDelegate>(paths));
    qv::gui::MainWindow& window = session.window();
    QApplication::setQuitOnLastWindowClosed(false);
    if (session.controller().applicationShouldTerminateAfterLastWindowClosed()) {
        QObject::connect(&window, &qv::gui::MainWindow::closed, &app, &QApplication::quit);
    }
    QObject::connect(&app, &QApplication::aboutToQuit, [&session] { session.terminate(); });

    session.launch();
    if (!options.files.empty()) {
        window.dropFiles(options.files);
    }
    if (!options.screenshot.isEmpty()) {
        new qv::gui::FirstPaint(&window, [&] {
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
            std::printf("first paint after %.1f ms\n", sinceLaunch.nsecsElapsed() / 1e6);
            std::fflush(stdout);
            QApplication::exit(0);
        });
    }
    return QApplication::exec();
}
