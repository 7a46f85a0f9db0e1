#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dispatch.h"

// The log console: every operation reports its progress and failures here as coloured lines.
namespace qv {

enum class Color { Green, Red, White, Yellow };

const char* colorName(Color color);

struct ConsoleLine {
    std::string text;  // the text as appended, its line feed included
    Color color;
    bool operator==(const ConsoleLine&) const = default;
};

// Receives the console's changes on the main queue.
class ConsoleSink {
  public:
    virtual ~ConsoleSink() = default;
    virtual void append(const ConsoleLine& line) = 0;
    virtual void clear() = 0;
    // A new piece of work (a run, a drop) begins: a view that keeps the lines of earlier ones
    // may set it apart from them. Nothing by default.
    virtual void separate() {}
};

// Writes lines to a terminal or a file. Progress and notices are plain text in the terminal's
// own colour (readable on dark and light backgrounds alike); errors show red and warnings
// yellow when colour is wanted.
class TerminalSink : public ConsoleSink {
  public:
    // Every line to one stream.
    TerminalSink(std::FILE* stream, bool colour);
    // Red lines to errorStream, the others to stream, each coloured when its stream wants it;
    // a red line's text starts with errorPrefix (the program's name, "quorvane patch: "), after
    // the line feeds it opens with.
    TerminalSink(std::FILE* stream, std::FILE* errorStream, std::string errorPrefix = {});
    // Colour when the stream is a terminal and NO_COLOR is not set.
    static bool wantsColour(std::FILE* stream);
    void append(const ConsoleLine& line) override;
    void clear() override {}

  private:
    std::FILE* stream_;
    bool colour_;
    std::FILE* errorStream_;
    bool errorColour_;
    std::string errorPrefix_;
};

// Keeps the lines since the last clearing, as the console view shows them (for saving them, and
// for tests). Read it on the main thread.
class MemorySink : public ConsoleSink {
  public:
    void append(const ConsoleLine& line) override { lines_.push_back(line); }
    void clear() override { lines_.clear(); }
    const std::vector<ConsoleLine>& lines() const { return lines_; }
    // The whole text, as the console view would show it.
    std::string text() const;

  private:
    std::vector<ConsoleLine> lines_;
};

class Console {
  public:
    // Keeps a copy of every line appended on the thread that made it, while it lives: what one
    // piece of work (a patch run on its worker) said, apart from the lines of other threads.
    class LinesOfThisThread {
      public:
        LinesOfThisThread();
        ~LinesOfThisThread();
        LinesOfThisThread(const LinesOfThisThread&) = delete;
        LinesOfThisThread& operator=(const LinesOfThisThread&) = delete;
        const std::vector<ConsoleLine>& lines() const { return lines_; }

      private:
        friend class Console;
        std::vector<ConsoleLine> lines_;
        LinesOfThisThread* outer_;
    };

    explicit Console(dispatch::MainQueue& mainQueue) : mainQueue_(mainQueue) {}

    // Callable from any thread: the text plus one line feed reaches the sinks through the main
    // queue, so lines appear in call order. No colour means green.
    void appendText(const std::string& text, std::optional<Color> color = std::nullopt);
    // Empties the console, through the main queue like the lines.
    void clear();
    // Sets what follows apart from the lines before, which stay (see ConsoleSink::separate),
    // through the main queue like the lines.
    void separate();

    // Sinks are added and removed on the main thread.
    void addSink(std::shared_ptr<ConsoleSink> sink);
    void removeSink(const std::shared_ptr<ConsoleSink>& sink);

  private:
    dispatch::MainQueue& mainQueue_;
    std::vector<std::shared_ptr<ConsoleSink>> sinks_;
};

}  // namespace qv
