/*
 * Renders console lines as shareable text, with each physical line starting with its colour word,
 * and LogFileSink writes that text to a file as lines arrive. open makes the sink and the
 * destructor closes its stream.
 */
#include "platform/ConsoleLog.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace qv {

std::string consoleLogText(const ConsoleLine& line) {
    std::string text;
    std::string_view rest = line.text;
    // The text ends with its line feed; each line before one gets the colour.
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view part = rest.substr(0, end);
        text += colorName(line.color);
        // For {"\nNo kext\n", Red} the empty first part gives "red:\n" and the next gives "red: No
        // kext\n"; a text without a final line feed still ends with one.
        text += part.empty() ? ":\n" : ": " + std::string(part) + "\n";
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return text;
}

std::string consoleLogText(const std::vector<ConsoleLine>& lines) {
    std::string text;
    for (const ConsoleLine& line : lines) {
        text += consoleLogText(line);
    }
    return text;
}

Result<std::shared_ptr<LogFileSink>> LogFileSink::open(const std::filesystem::path& file) {
    std::FILE* stream = std::fopen(file.c_str(), "w");
    if (!stream) {
        return Error{"cannot write the log " + file.string() + ": " + std::strerror(errno)};
    }
    // Made with new because the constructor is private, which make_shared cannot reach.
    return std::shared_ptr<LogFileSink>(new LogFileSink(stream));
}

LogFileSink::~LogFileSink() {
    std::fclose(stream_);
}

void LogFileSink::append(const ConsoleLine& line) {
    const std::string text = consoleLogText(line);
    std::fwrite(text.data(), 1, text.size(), stream_);
    std::fflush(stream_);
}

}  // namespace qv
