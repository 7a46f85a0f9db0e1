#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/CatalogueLoading.h"
#include "platform/Console.h"
#include "platform/Dispatch.h"
#include "platform/Paths.h"

// What a subcommand works with: the user's paths (with the output root given, if any), a
// private working area, and the log console printed on the terminal: its red lines on standard
// error, the others on standard output.
namespace qv::cli {

class TerminalSession {
  public:
    // command names the program in its error lines ("quorvane patch").
    explicit TerminalSession(const std::string& command,
                             const std::optional<std::filesystem::path>& outputRoot = {});
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    const Paths& paths() const { return paths_; }
    Console& console() { return console_; }
    // The patch catalogue as start-up loads it (red lines when it cannot).
    plist::Dictionary loadCatalogue(std::int64_t* version = nullptr);
    // Runs work on a worker thread and prints the console's lines while it goes on.
    void runPrinting(const std::function<void()>& work);
    // Prints the lines said so far.
    void printLines() { mainQueue_.drain(); }
    // Whether a red line has been printed.
    bool loggedFailure() const;

  private:
    class FailureWatch;
    dispatch::MainQueue mainQueue_;
    Console console_{mainQueue_};
    WorkArea workArea_;
    Paths paths_;
    std::shared_ptr<FailureWatch> failures_;
    // Last: its destructor joins the workers, which use the members above.
    dispatch::GlobalQueue globalQueue_;
};

// The "-o, --output DIR" option of the commands that write into the output folder.
inline void addOutputOption(CLI::App& command, std::optional<std::string>& output) {
    command.add_option("-o,--output", output, "The output folder instead of Desktop/OstrelAudio")
        ->type_name("DIR");
}

}  // namespace qv::cli
