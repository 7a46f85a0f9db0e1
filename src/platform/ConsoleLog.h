#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/Result.h"

// The console as a text a user can share: every line of a console entry begins with the entry's
// colour as a word ("red: No AppleHDA.kext at ..., aborting.").
namespace qv {

std::string consoleLogText(const ConsoleLine& line);
std::string consoleLogText(const std::vector<ConsoleLine>& lines);

// Writes every line to a file as it is printed, flushed at once, so the file holds everything
// said until the moment the program stops. A clearing of the console is not written: the file
// keeps the whole session.
class LogFileSink : public ConsoleSink {
  public:
    // The file is made (or emptied); an error when it cannot be opened for writing.
    static Result<std::shared_ptr<LogFileSink>> open(const std::filesystem::path& file);
    ~LogFileSink() override;
    LogFileSink(const LogFileSink&) = delete;
    LogFileSink& operator=(const LogFileSink&) = delete;

    void append(const ConsoleLine& line) override;
    void clear() override {}

  private:
    explicit LogFileSink(std::FILE* stream) : stream_(stream) {}
    std::FILE* stream_;
};

}  // namespace qv
