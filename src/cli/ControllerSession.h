#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/AppDelegate.h"
#include "platform/Paths.h"

// A controller started as the desktop application starts it, for one subcommand: a private
// working area, the output root (the Desktop's OstrelAudio or the one given), no update check,
// and the log console printed on the terminal: its red lines on standard error, the others on
// standard output.
namespace qv::cli {

class ControllerSession {
  public:
    explicit ControllerSession(const std::optional<std::filesystem::path>& outputRoot = {});
    ~ControllerSession();
    ControllerSession(const ControllerSession&) = delete;
    ControllerSession& operator=(const ControllerSession&) = delete;

    AppDelegate& app() { return *app_; }
    // Whether a red line has reached the console (run the main queue first).
    bool loggedFailure() const;

  private:
    class FailureWatch;
    WorkArea workArea_;
    std::unique_ptr<AppDelegate> app_;
    std::shared_ptr<FailureWatch> failures_;
};

// The "-o, --output DIR" option of the commands that write into the output folder.
inline void addOutputOption(CLI::App& command, std::optional<std::string>& output) {
    command.add_option("-o,--output", output, "The output folder instead of Desktop/OstrelAudio")
        ->type_name("DIR");
}

}  // namespace qv::cli
