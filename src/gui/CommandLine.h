#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

// The command line of quorvane-gui.
namespace qv::gui {

struct CommandLineOptions {
    QString screenshot;
    // Every console line is written here as it is printed.
    QString log;
    bool quitAfterFirstPaint = false;
    std::vector<std::string> files;
};

// Answers --help, --version and the command tree before the application starts, so that they
// need no display; nothing when the arguments ask for the window.
std::optional<int> answerBeforeStart(const QStringList& arguments);

// Parses the arguments into options; answers the exit status when the program should stop at
// once (after --help, --version or a usage error).
std::optional<int> parseCommandLine(const QStringList& arguments, CommandLineOptions& options);

}  // namespace qv::gui
