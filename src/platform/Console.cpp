#include "platform/Console.h"

#include "platform/ExitCleanup.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace qv {

const char* colorName(Color color) {
    switch (color) {
        case Color::Green:
            return "green";
        case Color::Red:
            return "red";
        case Color::White:
            return "white";
        case Color::Yellow:
            return "yellow";
    }
    return "green";
}

TerminalSink::TerminalSink(std::FILE* stream, bool colour)
    : stream_(stream), colour_(colour), errorStream_(stream), errorColour_(colour) {}

TerminalSink::TerminalSink(std::FILE* stream, std::FILE* errorStream, std::string errorPrefix)
    : stream_(stream),
      colour_(wantsColour(stream)),
      errorStream_(errorStream),
      errorColour_(wantsColour(errorStream)),
      errorPrefix_(std::move(errorPrefix)) {}

bool TerminalSink::wantsColour(std::FILE* stream) {
    const char* noColor = std::getenv("NO_COLOR");
    if (noColor && *noColor) {
        return false;
    }
    return isatty(fileno(stream)) == 1;
}

namespace {

// The escape code of a colour shown on a terminal; none for the terminal's own colour.
const char* escapeCode(Color color) {
    switch (color) {
        case Color::Red:
            return "31";
        case Color::Yellow:
            return "33";
        case Color::Green:
        case Color::White:
            break;
    }
    return nullptr;
}

}  // namespace

void TerminalSink::append(const ConsoleLine& line) {
    // An interruption is said once, by the signal's cleanup; what fails after it is its doing.
    if (cleanup::interrupted()) {
        return;
    }
    const bool error = line.color == Color::Red;
    std::FILE* stream = error ? errorStream_ : stream_;
    const char* code = (error ? errorColour_ : colour_) ? escapeCode(line.color) : nullptr;
    std::string prefixed;
    if (error && !errorPrefix_.empty()) {
        const std::size_t start = std::min(line.text.find_first_not_of('\n'), line.text.size());
        prefixed = line.text.substr(0, start) + errorPrefix_ + line.text.substr(start);
    }
    const std::string& whole = prefixed.empty() ? line.text : prefixed;
    if (!code) {
        // Written whole: a NUL in the text (a user's value the line names) does not end it.
        std::fwrite(whole.data(), 1, whole.size(), stream);
    } else {
        // Colour each physical line on its own so that a line feed never carries the colour
        // into the terminal's next prompt.
        std::string_view text = whole;
        while (!text.empty()) {
            auto nl = text.find('\n');
            std::string_view part = text.substr(0, nl);
            if (!part.empty()) {
                std::fprintf(stream, "\033[%sm", code);
                std::fwrite(part.data(), 1, part.size(), stream);
                std::fputs("\033[0m", stream);
            }
            if (nl == std::string_view::npos) {
                break;
            }
            std::fputc('\n', stream);
            text.remove_prefix(nl + 1);
        }
    }
    // Flushed line by line, so that a terminal shows the two streams' lines in call order.
    std::fflush(stream);
}

std::string MemorySink::text() const {
    std::string out;
    for (const auto& l : lines_) {
        out += l.text;
    }
    return out;
}

namespace {

thread_local Console::LinesOfThisThread* linesOfThisThread = nullptr;

}  // namespace

Console::LinesOfThisThread::LinesOfThisThread() : outer_(linesOfThisThread) {
    linesOfThisThread = this;
}

Console::LinesOfThisThread::~LinesOfThisThread() {
    linesOfThisThread = outer_;
}

void Console::appendText(const std::string& text, std::optional<Color> color) {
    ConsoleLine line{text + "\n", color.value_or(Color::Green)};
    if (linesOfThisThread) {
        linesOfThisThread->lines_.push_back(line);
    }
    mainQueue_.async([this, line = std::move(line)] {
        for (const auto& sink : sinks_) {
            sink->append(line);
        }
    });
}

void Console::clear() {
    mainQueue_.async([this] {
        for (const auto& sink : sinks_) {
            sink->clear();
        }
    });
}

void Console::separate() {
    mainQueue_.async([this] {
        for (const auto& sink : sinks_) {
            sink->separate();
        }
    });
}

void Console::addSink(std::shared_ptr<ConsoleSink> sink) {
    sinks_.push_back(std::move(sink));
}

void Console::removeSink(const std::shared_ptr<ConsoleSink>& sink) {
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

}  // namespace qv
