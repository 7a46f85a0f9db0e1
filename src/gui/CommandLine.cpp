/*
 * Reads the GUI program's command line twice. answerBeforeStart runs before the application exists
 * and only prints help, the version or the command tree, with an exit status. parseCommandLine
 * runs after it: it reports a line that does not parse with the usage status, or fills
 * CommandLineOptions. Both build a fresh Parser, so each option is declared in one place only. The
 * command tree is compact JSON naming every option not hidden from help, plus the files
 * positional.
 */
#include "gui/CommandLine.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace qv::gui {

namespace {

// The exit status for a command line that does not parse.
constexpr int kUsage = 2;

const char* const kDescription =
    "Quorvane adapts Apple's HD Audio driver bundle (AppleHDA.kext) to an unsupported audio "
    "codec. Files named on the command line are used as if dropped onto the window.";

struct Positional {
    QString name;
    QString description;
    QString syntax;
};

const Positional kFiles{"files",
                        "AppleHDA.kext, config.plist, resource files, a codec dump or AppleALC's "
                        "tree (its source folder or its Resources folder).",
                        "[files...]"};

QJsonObject optionEntry(const QCommandLineOption& option) {
    QJsonArray names;
    for (const QString& name : option.names()) {
        // A one-letter name gets one dash ("-h"), a longer one two ("--help").
        names.append((name.size() == 1 ? "-" : "--") + name);
    }
    return {{"names", names},
            {"value", option.valueName()},
            {"description", option.description()},
            {"required", false}};
}

// The options and arguments as JSON, read by the build to write the manual page and the shell
// completions.
QByteArray commandTree(const std::vector<QCommandLineOption>& options) {
    QJsonArray optionEntries;
    for (const QCommandLineOption& option : options) {
        // Hidden options are left out, so --command-tree does not describe itself.
        if (!(option.flags() & QCommandLineOption::HiddenFromHelp)) {
            optionEntries.append(optionEntry(option));
        }
    }
    QJsonObject files{{"name", kFiles.name},
                      {"value", "FILE"},
                      {"description", kFiles.description},
                      {"required", false},
                      {"many", true}};
    QJsonObject tree{{"name", "quorvane-gui"},           {"description", kDescription},
                     {"requiresSubcommand", false},      {"options", optionEntries},
                     {"positionals", QJsonArray{files}}, {"subcommands", QJsonArray{}}};
    return QJsonDocument(tree).toJson(QJsonDocument::Compact) + "\n";
}

// The parser with the program's options.
struct Parser {
    QCommandLineParser parser;
    // parser is declared first, so it already exists when these member initialisers add the help
    // and version options to it.
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption screenshot{
        "screenshot",
        "Save a picture of the window to FILE (PNG) once it has been shown, then exit.", "FILE"};
    QCommandLineOption log{"log",
                           "Write every console line to FILE as it is printed, each with its "
                           "colour as a word.",
                           "FILE"};
    QCommandLineOption quitAfterFirstPaint{
        "quit-after-first-paint",
        "Print the time from launch to the first painted window, then exit."};
    QCommandLineOption printCommandTree{"command-tree", "Print the command line as JSON."};

    Parser() {
        parser.setApplicationDescription(kDescription);
        // Hidden from --help and so from the command tree as well.
        printCommandTree.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(screenshot);
        parser.addOption(log);
        parser.addOption(quitAfterFirstPaint);
        parser.addOption(printCommandTree);
        parser.addPositionalArgument(kFiles.name, kFiles.description, kFiles.syntax);
    }

    // Prints the help, the version or the command tree when asked for, with the exit status.
    std::optional<int> answer() const {
        // When several are given, help wins, then the version, then the tree.
        if (parser.isSet(help)) {
            std::fputs(qPrintable(parser.helpText()), stdout);
            return 0;
        }
        if (parser.isSet(version)) {
            std::printf("quorvane-gui %s\n", QV_VERSION);
            return 0;
        }
        if (parser.isSet(printCommandTree)) {
            // Every option must be listed here to reach the tree; commandTree drops the hidden
            // ones.
            const std::vector<QCommandLineOption> all{
                help, version, screenshot, log, quitAfterFirstPaint, printCommandTree};
            std::fputs(commandTree(all).constData(), stdout);
            return 0;
        }
        return std::nullopt;
    }
};

}  // namespace

std::optional<int> answerBeforeStart(const QStringList& arguments) {
    Parser p;
    // Arguments this parser does not know may be Qt's own (-platform ...), which only the
    // application reads: the reading after its start decides.
    return p.parser.parse(arguments) ? p.answer() : std::nullopt;
}

std::optional<int> parseCommandLine(const QStringList& arguments, CommandLineOptions& options) {
    Parser p;
    if (!p.parser.parse(arguments)) {
        // The parser's error goes to stderr after the program's name.
        std::fprintf(stderr, "quorvane-gui: %s\n", qPrintable(p.parser.errorText()));
        return kUsage;
    }
    if (auto status = p.answer()) {
        return status;
    }
    // An option that is not given reads as an empty string.
    options.screenshot = p.parser.value(p.screenshot);
    options.log = p.parser.value(p.log);
    options.quitAfterFirstPaint = p.parser.isSet(p.quitAfterFirstPaint);
    // The files keep the order they were given in.
    for (const QString& f : p.parser.positionalArguments()) {
        options.files.push_back(f.toStdString());
    }
    return std::nullopt;
}

}  // namespace qv::gui
